; Level 1: along the top for the first gem, down, left and right for the others.
R5 D2 L3 R7 U2
