; Level 9: clear the tunnel's end, turn right, and the pocket empties down the shaft.
R11 D2 L3 U2 R D U > W90 L2 R W20 L R2 U9 L5
