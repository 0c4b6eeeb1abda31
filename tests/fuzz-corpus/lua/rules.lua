-- damage rules in the shape the game's scripts have
function hit_damage(attack, defence, crit)
  local d = math.max(1, attack - defence)
  if crit then d = d * 2 end
  return { damage = d, text = string.format("%d", d) }
end
function f(x) return hit_damage(x, 1, x > 2).damage end
local t = {}
for i = 1, 10 do t[#t + 1] = i * i end
