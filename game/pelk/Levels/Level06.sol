; Level 6: take the bottom gem, step aside, let the stack tumble, then pick up the pieces.
D8 R3 U R U U L W80 D3 U R2 R U D2 R2 U8
