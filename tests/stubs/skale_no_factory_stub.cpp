// A library in the place of the ".skm" player that lacks its factory.
extern "C" int SkaleSomethingElse() { return 0; }
