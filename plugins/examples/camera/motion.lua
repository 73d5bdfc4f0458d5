-- Camera filter: keeps a picture whenever the scene moves.
-- Slot 1 holds the background (the last picture kept), slot 2 is scratch.
-- When the mean difference from the background goes over the threshold, the
-- picture becomes a capture lasting one frame and the new background.

local threshold = 12   -- mean difference per channel, 0..255
local have_background = false

local function keep_background()
  copy_images(0, 1)
  have_background = true
end

function camfilter_init(n, width, height)
  destroy_images()      -- a new size may come with a new camera
  create_images(2)
  keep_background()
  return 0
end

function camfilter_exec(width, height)
  if not have_background then
    create_images(2)
    keep_background()
    return 0
  end
  absdiff_images(0, 1, 2)
  local change = integral_image(2) / (width * height * 3)
  if change > threshold then
    keep_background()
    return 1
  end
  return 0
end

function camfilter_close()
  destroy_images()
  have_background = false
  return 0
end
