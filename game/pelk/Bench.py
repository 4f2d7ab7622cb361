"""Frame timing for benchmarks (PELK_BENCH=1): wraps the scene switcher's
update and render, and at the end prints the median and 99th percentile of
the frame time (wall clock from one frame's start to the next), of the
process's CPU time a frame (every thread: the engine, its renderer and the
interpreter), and of the time spent in the game's Python code (update and
render, including the engine calls they make)."""
import time

WARM_UP = 30


class FrameTimes:
    def __init__(self, switcher):
        self.switcher = switcher
        self.wall, self.cpu, self.script = [], [], []
        self._wall = self._cpu = None
        self._update = 0.0

    def update(self, step):
        now, cpu = time.perf_counter(), time.process_time()
        if self._wall is not None:
            self.wall.append(now - self._wall)
            self.cpu.append(cpu - self._cpu)
        self._wall, self._cpu = now, cpu
        self.switcher.update(step)
        self._update = time.perf_counter() - now

    def render(self):
        start = time.perf_counter()
        self.switcher.render()
        self.script.append(self._update + time.perf_counter() - start)

    def report(self):
        def stats(values):
            values = sorted(values[WARM_UP:])
            if not values:
                return 0.0, 0.0
            return values[len(values) // 2] * 1000, values[min(len(values) - 1, len(values) * 99 // 100)] * 1000
        wall, cpu, script = stats(self.wall), stats(self.cpu), stats(self.script)
        print("PELK BENCH frames %d" % max(0, len(self.wall) - WARM_UP))
        print("PELK BENCH frame ms: median %.3f p99 %.3f" % wall)
        print("PELK BENCH cpu ms a frame: median %.3f p99 %.3f" % cpu)
        print("PELK BENCH script ms a frame: median %.3f p99 %.3f" % script)
        if wall[0] > 0:
            print("PELK BENCH python share of the median frame: %.0f%%" % (100.0 * script[0] / wall[0]))
