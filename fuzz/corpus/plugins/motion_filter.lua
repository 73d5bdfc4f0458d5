-- a filter as a user writes it
local count = 0
function camfilter_init(n, w, h) create_images(1) copy_images(0, 1) end
function camfilter_exec(w, h)
  count = count + 1
  absdiff_images(0, 1, 1)
  if integral_image(1) > w * h then return 1 end
  return -1
end
