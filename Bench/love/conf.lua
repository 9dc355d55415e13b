-- The quad scene of Bench/QuadScene.h in LÖVE 11: same window, no vsync, nothing but graphics.
function love.conf(t)
    t.window.title = "LoveQuads"
    t.window.width = 1280
    t.window.height = 720
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
