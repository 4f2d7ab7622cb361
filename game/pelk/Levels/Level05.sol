; Level 5: stand in the door under the boulder, turn right, and the vault lies on its side.
D6 R3 U > W40 R D U L2 D3 R6
