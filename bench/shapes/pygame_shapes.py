"""Shape benchmark for pygame, the scene of bench/shapes/pelk/Main.py.
usage: /usr/bin/python3 pygame_shapes.py N"""
import math, random, sys, time
import pygame

W, H, WARM, FRAMES = 800, 600, 30, 300
n = int(sys.argv[1] if len(sys.argv) > 1 else 10000)
pygame.display.init()
screen = pygame.display.set_mode((W, H))
rng = random.Random(42)
xs = [rng.random()*W for _ in range(n)]
ys = [rng.random()*H for _ in range(n)]
vxs = [rng.random()*4-2 for _ in range(n)]
vys = [rng.random()*4-2 for _ in range(n)]
cols = [((k*53) % 200 + 55, (k*97) % 200 + 55, (k*151) % 200 + 55) for k in range(16)]
col = [cols[i % 16] for i in range(n)]
PENT = [(7*math.cos(2*math.pi*k/5), 7*math.sin(2*math.pi*k/5)) for k in range(5)]


def frame():
    screen.fill((0, 0, 0))
    circle, line, poly = pygame.draw.circle, pygame.draw.line, pygame.draw.polygon
    for i in range(n):
        x = (xs[i] + vxs[i]) % W; y = (ys[i] + vys[i]) % H
        xs[i] = x; ys[i] = y
        k = i & 3
        if k == 0:
            circle(screen, col[i], (x, y), 6)
        elif k == 1:
            circle(screen, col[i], (x, y), 8, 2)
        elif k == 2:
            line(screen, col[i], (x-10, y), (x+10, y+5), 2)
        else:
            poly(screen, col[i], [(x+px, y+py) for px, py in PENT])
    pygame.display.flip()
    pygame.event.pump()


for f in range(WARM):
    frame()
t0 = time.perf_counter()
for f in range(FRAMES):
    frame()
dt = time.perf_counter() - t0
print(f"pygame-shapes n={n} fps={FRAMES/dt:.2f} frames={FRAMES} secs={dt:.3f}")
