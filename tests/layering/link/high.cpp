// The higher library of the link check's self-test: calling down is fine.
int LowValue();

int HighValue() { return 41; }
int HighUse() { return LowValue(); }
