-- Shape benchmark for LOVE, the scene of bench/shapes/pelk/Main.py.
-- usage: love love_shapes N
local W, H, WARM, FRAMES = 800, 600, 30, 300
local n
local xs, ys, vxs, vys, cols = {}, {}, {}, {}, {}
local pent = {}

function love.load(args)
  n = tonumber(args[1] or "10000")
  local rng = love.math.newRandomGenerator(42)
  for i = 1, n do
    xs[i], ys[i] = rng:random()*W, rng:random()*H
    vxs[i], vys[i] = rng:random()*4-2, rng:random()*4-2
    local k = (i-1) % 16
    cols[i] = {((k*53)%200+55)/255, ((k*97)%200+55)/255, ((k*151)%200+55)/255, 1}
  end
  for k = 0, 4 do
    pent[k*2+1], pent[k*2+2] = 7*math.cos(2*math.pi*k/5), 7*math.sin(2*math.pi*k/5)
  end
  love.graphics.setBlendMode("alpha")
end

local function frame()
  local g = love.graphics
  local x, y, vx, vy = xs, ys, vxs, vys
  local p = {}
  for i = 1, n do
    x[i] = (x[i] + vx[i]) % W; y[i] = (y[i] + vy[i]) % H
    local px, py = x[i], y[i]
    g.setColor(cols[i])
    local k = (i-1) % 4
    if k == 0 then
      g.circle("fill", px, py, 6)
    elseif k == 1 then
      g.setLineWidth(1.5)
      g.circle("line", px, py, 8)
    elseif k == 2 then
      g.setLineWidth(2)
      g.line(px-10, py, px+10, py+5)
    else
      for j = 1, 10, 2 do p[j], p[j+1] = px + pent[j], py + pent[j+1] end
      g.polygon("fill", p)
    end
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
      print(string.format("love-shapes n=%d fps=%.2f frames=%d secs=%.3f", n, FRAMES/dt, FRAMES, dt))
      io.stdout:flush()
      love.event.quit(0)
    end
  end
end
