-- 10,000 quads two pixels across from 2 x 2 cells of one 16 x 16 atlas, each moved and turned
-- every frame, 600 frames, then quit. The numbers repeat Bench/QuadScene.h; LÖVE's y runs down,
-- so y is mirrored to match the bottom-up scene. One love.graphics.draw per quad, which LÖVE
-- batches itself, as a game of sprites would draw them.
local W, H, QUADS, FRAMES, ATLAS, SIZE = 1280, 720, 10000, 600, 16, 2

local image, cells, frame
local sin, cos, fmod, floor = math.sin, math.cos, math.fmod, math.floor

function love.load()
    local data = love.image.newImageData(ATLAS, ATLAS)
    for y = 0, ATLAS - 1 do
        for x = 0, ATLAS - 1 do
            local i = (y * ATLAS + x) * 4
            data:setPixel(x, y, 1, (i % 256) / 255, 1, 1)
        end
    end
    image = love.graphics.newImage(data)
    image:setFilter("linear", "linear")
    cells = {}
    for i = 0, QUADS - 1 do
        cells[i] = love.graphics.newQuad((i % 8) * SIZE, (floor(i / 8) % 8) * SIZE, SIZE, SIZE, ATLAS, ATLAS)
    end
    love.graphics.setBlendMode("alpha", "premultiplied")
    frame = 0
end

function love.update(dt)
    if frame >= FRAMES then love.event.quit() end
end

function love.draw()
    local draw, half = love.graphics.draw, SIZE / 2
    for i = 0, QUADS - 1 do
        local t = frame * 0.05 + i * 0.37
        local x = fmod(i * 7, W - 4) + 2 + sin(t) * 1.5
        local y = fmod(i * 13, H - 4) + 2 + cos(t) * 1.5
        draw(image, cells[i], x, H - y, t, 1, 1, half, half)
    end
    frame = frame + 1
end
