// The lower library of the link check's self-test: it calls a function that
// only the higher library defines, as a link-time hook would.
int HighValue();

int LowValue() { return HighValue() + 1; }
