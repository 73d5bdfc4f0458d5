-- Camera filter: keeps one picture out of every `interval` live pictures, as a
-- capture lasting `interval` frames, and switches itself off after `total`
-- captures.

local interval = 10
local total = 5
local seen = 0
local kept = 0

function camfilter_init(n, width, height)
  seen = 0
  kept = 0
  return 0
end

function camfilter_exec(width, height)
  if kept >= total then
    camfilter_off()
    return 0
  end
  seen = seen + 1
  if seen % interval ~= 0 then
    return 0
  end
  kept = kept + 1
  if kept == total then
    camfilter_off()
  end
  return interval
end
