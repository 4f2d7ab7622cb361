; Level 7: push each boulder into its pit, then collect from below.
R9 W30 R2 W30 R2 L D2 R D2 L W30 L3 U D L3 U D L3 U D L D
