; Level 3: let the gems roll into the hollows, then dig up to each from below.
W40 R D4 R2 U2 D2 R3 U2 D R D2 L7
