; Level 2: the boulders drop behind Pelk, never onto him.
D R6 D L2 L3 D2 L
