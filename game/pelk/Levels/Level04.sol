; Level 4: in while the mite crawls round the far side, out before it comes back.
R5 D3 L2 R4 L2 U3 R5 D7 L10
