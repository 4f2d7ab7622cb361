"""The game under test: a cannon at the bottom that Space fires; shots rise
and score when they reach the target line. Kept free of the frame cycle so
a test can drive it."""
import App
import DDraw

TARGET_Y = 100
SHOT_SPEED = 0.5                # pixels per millisecond


class Game:
    def __init__(self):
        self.shots = []         # [x, y] of each shot in flight
        self.score = 0
        self.cannon_x = 400

    def Key(self, vkey, down):
        if down and vkey == App.VK_SPACE:
            self.shots.append([self.cannon_x, 540.0])
        elif down and vkey == App.VK_LEFT:
            self.cannon_x = max(self.cannon_x - 40, 40)
        elif down and vkey == App.VK_RIGHT:
            self.cannon_x = min(self.cannon_x + 40, 760)

    def Update(self, step):
        for shot in self.shots:
            shot[1] -= SHOT_SPEED * step
        hits = [s for s in self.shots if s[1] <= TARGET_Y]
        self.score += 10 * len(hits)
        self.shots = [s for s in self.shots if s[1] > TARGET_Y]

    def Render(self):
        DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(10, 10, 30))
        DDraw.RectFill(0, TARGET_Y - 2, 800, TARGET_Y, DDraw.RGB(200, 60, 60))
        DDraw.RectFill(self.cannon_x - 20, 550, self.cannon_x + 20, 580, DDraw.RGB(120, 200, 120))
        for x, y in self.shots:
            DDraw.RectFill(x - 3, int(y) - 8, x + 3, int(y), DDraw.RGB(255, 214, 96))
