-- Text benchmark for LOVE, the scene of bench/text/pelk/Main.py: N strings
-- of 20 characters a frame with love.graphics.print, DejaVu Sans at 16
-- pixels (the engine's built-in face).
-- usage: love love_text N [font.ttf]
local W, H, WARM, FRAMES = 800, 600, 30, 300
local n
local xs, ys, vxs, vys, cols, texts = {}, {}, {}, {}, {}, {}
local WORDS = {"The quick brown fox ", "jumps over the lazy ", "dog; Pack my box wit",
               "h five dozen liquor ", "jugs! Sphinx of blac", "k quartz, judge my v"}

function love.load(args)
  n = tonumber(args[1] or "2000")
  local path = args[2] or "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  local f = assert(io.open(path, "rb"))
  local bytes = f:read("*a")
  f:close()
  love.graphics.setFont(love.graphics.newFont(love.filesystem.newFileData(bytes, "face.ttf"), 16))
  local rng = love.math.newRandomGenerator(42)
  for i = 1, n do
    xs[i], ys[i] = rng:random()*W, rng:random()*H
    vxs[i], vys[i] = rng:random()*4-2, rng:random()*4-2
    local k = (i-1) % 16
    cols[i] = {((k*53)%200+55)/255, ((k*97)%200+55)/255, ((k*151)%200+55)/255, 1}
    texts[i] = WORDS[(i-1) % #WORDS + 1]
  end
  love.graphics.setBlendMode("alpha")
end

local function frame()
  local g = love.graphics
  local x, y, vx, vy = xs, ys, vxs, vys
  for i = 1, n do
    x[i] = (x[i] + vx[i]) % W; y[i] = (y[i] + vy[i]) % H
    g.setColor(cols[i])
    g.print(texts[i], x[i], y[i])
  end
end

function love.run()
  love.load(love.arg.parseGameArguments(arg), arg)
  local f, t0 = 0, 0
  return function()
    love.event.pump()
    for name, a in love.event.poll() do
      if name == "quit" then return a or 0 end
    end
    f = f + 1
    if f == WARM + 1 then t0 = love.timer.getTime() end
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    frame()
    love.graphics.present()
    if f == WARM + FRAMES then
      local dt = love.timer.getTime() - t0
      print(string.format("love-text n=%d fps=%.2f frames=%d secs=%.3f", n, FRAMES/dt, FRAMES, dt))
      io.stdout:flush()
      love.event.quit(0)
    end
  end
end
