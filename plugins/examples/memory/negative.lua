-- Processing filter: turns every frame into its negative.
function procfilter_exec(width, height, n)
  negative()
  return 1
end
