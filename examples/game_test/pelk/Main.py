"""A game and its test. Played normally, Main runs the game; started with
BRACKENFOLD_TEST=1 (which registers the test module BfTest) on the
headless backend, Main runs the unittest cases below instead: they press
keys through BfTest, run real frames and read pixels of the drawn frame.

Play: BRACKENFOLD_DATA=examples/game_test build/brackenfold
Test: BRACKENFOLD_TEST=1 BRACKENFOLD_VIDEO=headless BRACKENFOLD_FRAME_MS=16 \\
      BRACKENFOLD_DATA=examples/game_test build/brackenfold
      (prints "GAME TEST: OK" or "GAME TEST: FAILED")"""
import sys
import unittest

import App
import Shooter

App.GfxInit(0)

try:
    import BfTest                       # registered only with BRACKENFOLD_TEST=1
    TESTING = True
except ImportError:
    TESTING = False


def Run(game, frames, script=None):
    """Runs the game for a number of frames through the real frame cycle;
    script(n) runs before frame n's update and may press keys."""
    count = [0]

    def update(step):
        if script:
            script(count[0])
        count[0] += 1
        if count[0] > frames:
            App.CycleStop()
            return
        game.Update(step)

    App.CycleRun(update, game.Render, game.Key)


class ShooterTest(unittest.TestCase):
    def test_space_fires_a_shot(self):
        game = Shooter.Game()
        Run(game, 3, lambda n: n == 1 and BfTest.KeyDown(App.VK_SPACE))
        self.assertEqual(len(game.shots), 1)
        x, y = game.shots[0]
        # The shot is drawn in gold where the game says it is (0xRRGGBB).
        self.assertEqual(BfTest.FramePixel(x, int(y) - 4), 0xFFD660)

    def test_shot_scores_at_the_target(self):
        game = Shooter.Game()
        Run(game, 80, lambda n: n == 0 and BfTest.KeyDown(App.VK_SPACE))
        self.assertEqual((game.score, game.shots), (10, []))

    def test_cannon_moves_and_stops_at_the_edge(self):
        game = Shooter.Game()
        Run(game, 15, lambda n: BfTest.KeyDown(App.VK_LEFT))
        self.assertEqual(game.cannon_x, 40)
        self.assertEqual(BfTest.FramePixel(40, 560), 0x78C878)


if not TESTING:
    game = Shooter.Game()
    App.CycleRun(game.Update, game.Render, game.Key)
else:
    result = unittest.TextTestRunner(stream=sys.stderr, verbosity=2).run(
        unittest.defaultTestLoader.loadTestsFromTestCase(ShooterTest))
    print("GAME TEST: " + ("OK" if result.wasSuccessful() else "FAILED"))
    if not result.wasSuccessful():
        sys.exit(1)
