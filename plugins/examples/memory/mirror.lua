-- Processing filter: reflects the left half of every frame onto its right half.
function procfilter_exec(width, height, n)
  xmirror()
  return 1
end
