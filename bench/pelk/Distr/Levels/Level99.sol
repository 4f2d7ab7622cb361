; Turns right and left in turn, waiting for things to settle in between.
W30 > W90 > W90 < W90 > W90 > W90 < W90 < W90 > W90 > W90 < W90 < W90 > W90
