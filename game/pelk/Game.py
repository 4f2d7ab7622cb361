"""The game as a whole: the scene switcher and the ways between scenes.
Scenes call these functions instead of knowing each other."""
import App

import Levels
import Scene

switcher = Scene.Switcher()


def switch(scene):
    switcher.switch(scene)


def title():
    import Title
    switch(Title.TitleScene())


def new_game(number):
    """A new game from level `number`: fresh score and lives."""
    import Play
    App.HScoreGameNew(Play.START_LIVES, 0)
    App.LogGameStart("level %d" % number)
    switch(Play.PlayScene(number))


def attract_next(number):
    """The attract mode's next level after `number` (back to the first)."""
    import Play
    switch(Play.PlayScene(number % Levels.count() + 1, "attract"))


def game_over_scene(won):
    import Screens
    App.LogGameStop("won" if won else "over")
    return Screens.GameOverScene(won)
