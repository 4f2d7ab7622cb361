; Level 10: the pits first, as in level 7, then the stack from below, as in level 6,
; and out round the boulder left on the water.
R9 W30 R2 W30 R2 L D2 R D2 L W30 L3 U D L3 U D L3 U D
L D6 R4 U U L W60 D2 U4 R2 U2 R4 U2 R3 D8
