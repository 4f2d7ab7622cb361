; Level 8: drop the boulders on the mites, then fetch the gem they leave.
D2 R9 W100 L5 D2 U2 R6 D4 L5 D L5
