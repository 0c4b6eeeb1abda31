-- init.lua: the rules of Wagonfire that live in script rather than in code —
-- the damage of every hit, the damage of a blade cut, and the bonus money of a
-- won stage. The design records name these functions ("LuaScript" of a damage
-- effect, "sceneFinishScript" of a stage); docs/damage.md lists them.
--
-- The game opens only the base, table, string and math libraries: scripts
-- compute, they never read files. They never roll dice either: critical hits
-- are rolled by the game with its own generator, so a replay stays a replay.

-- Errors inside a call from the game come back as this text, which the game
-- logs together with the name of the function it called.
function __G__TRACKBACK__(message)
  return "script error: " .. tostring(message)
end

---------------------------------------------------------------------------
-- Hit damage
--
-- Every damage function gets the same eight arguments from the game:
--   attack        the caster's attack (integer part)
--   equipAttack   the caster's equipment attack value (0 for enemies)
--   equipAttack2  the same value again (kept for the call's shape; unused)
--   airBonus      equipment damage bonus against fliers, in percent
--   landBonus     equipment damage bonus against ground targets, in percent
--   level         the skill's "Level" (1 = first level)
--   chargeMs      how long the skill was charged, in milliseconds (0 if never)
--   isFly         true when the target flies
-- and returns the raw damage of the hit. The target then subtracts its own
-- defence and equipment defence and may double the hit (the skill's
-- "DoubleDamageProbability"); a hit weaker than the defence does nothing, so
-- the raw figures below are set well above the defences of the data.
---------------------------------------------------------------------------

-- Every hit does at least this much before defence, so a zero or negative
-- attack (a debuffed caster) still shows as a hit.
local MIN_DAMAGE = 1

-- Each skill level above the first adds a quarter of the base damage.
local LEVEL_STEP = 0.25

-- A charge counts in full at this many milliseconds; holding longer adds nothing.
local FULL_CHARGE_MS = 1500

local function clamp(x, low, high)
  if x < low then return low end
  if x > high then return high end
  return x
end

-- Attack plus equipment attack, never below zero.
local function basePower(attack, equipAttack)
  return math.max(attack, 0) + math.max(equipAttack, 0)
end

local function levelFactor(level)
  return 1 + LEVEL_STEP * (math.max(level, 1) - 1)
end

-- The equipment bonus that fits the target: air against fliers, land otherwise.
local function bonusFactor(airBonus, landBonus, isFly)
  local percent = isFly and airBonus or landBonus
  return 1 + math.max(percent, 0) / 100
end

-- 1 uncharged, up to 1 + extra at a full charge.
local function chargeFactor(chargeMs, extra)
  return 1 + extra * clamp(chargeMs / FULL_CHARGE_MS, 0, 1)
end

-- Whole points, rounded to nearest, with the floor.
local function finish(damage)
  return math.max(MIN_DAMAGE, math.floor(damage + 0.5))
end

-- The hero's weapon hit: (attack + equipment attack) x level x equipment bonus.
-- The yardstick the other weapon functions scale from.
function hit_damage_normal(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  return finish(basePower(attack, equipAttack) * levelFactor(level) * bonusFactor(airBonus, landBonus, isFly))
end

-- Rifle rounds: the normal hit.
function damage_bullet(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  return hit_damage_normal(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
end

-- Shells and dynamite: twice the normal hit, doubled again by a full charge.
-- Slow weapons hit hard so that they are worth the wait.
function damage_blast(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  local base = basePower(attack, equipAttack) * levelFactor(level) * bonusFactor(airBonus, landBonus, isFly)
  return finish(base * 2 * chargeFactor(chargeMs, 1))
end

-- Burning oil: half the normal hit; the sprayer hits many times a second.
function damage_fire(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  local base = basePower(attack, equipAttack) * levelFactor(level) * bonusFactor(airBonus, landBonus, isFly)
  return finish(base * 0.5)
end

-- The frost lance: a lighter hit, its worth is the freeze that comes with it.
function damage_frost(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  local base = basePower(attack, equipAttack) * levelFactor(level) * bonusFactor(airBonus, landBonus, isFly)
  return finish(base * 0.8)
end

-- Six-shooter rounds: light, as many as the hammer can fall; the heat bar
-- limits how long they keep coming.
function damage_rapid(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  local base = basePower(attack, equipAttack) * levelFactor(level) * bonusFactor(airBonus, landBonus, isFly)
  return finish(base * 0.6)
end

-- Scattergun pellets: each a fraction of a rifle round, but a full charge
-- packs the load to two and a half times that.
function damage_buckshot(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  local base = basePower(attack, equipAttack) * levelFactor(level) * bonusFactor(airBonus, landBonus, isFly)
  return finish(base * 0.5 * chargeFactor(chargeMs, 1.5))
end

-- Enemy hits. Enemies carry no equipment; their attack is scaled and a flat
-- part per skill level added so that they still hurt a hero whose defence has
-- grown with upgrades.
function damage_enemy_shot(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  return finish(math.max(attack, 0) * 2 + 6 * math.max(level, 1))
end

function damage_enemy_blast(attack, equipAttack, equipAttack2, airBonus, landBonus, level, chargeMs, isFly)
  return finish(math.max(attack, 0) * 3 + 10 * math.max(level, 1))
end

---------------------------------------------------------------------------
-- Super skill
---------------------------------------------------------------------------

-- One blade cut. `attack` is the hero's attack plus his equipment attack. A
-- stroke cuts an enemy several times (once per ray that crosses it), so a
-- single cut stays modest; defence applies to it as to any hit.
function superskill_damage(attack)
  return finish(math.max(attack, 0) * 1.5 + 20)
end

---------------------------------------------------------------------------
-- Stage finish
--
-- Called once when a stage is won, with the stage's serial number. Returns a
-- table whose number member "money" is the bonus paid on top of the coins
-- the enemies dropped.
---------------------------------------------------------------------------

-- The bonus of a stage that has no entry of its own.
local DEFAULT_STAGE_BONUS = 200

-- Bonus money per stage serial number: later stages pay more.
local STAGE_BONUS = {
  [30045] = 300, -- Dustwater Crossing
  [30035] = 450, -- Rattlesnake Gulch
  [30036] = 500, -- Cottonwood Ford
  [30037] = 550, -- Hawk Ridge
  [30038] = 550, -- Sidewinder Flats
  [30039] = 600, -- Sandsea Station
  [30040] = 650, -- Cactus Gate
  [30041] = 700, -- Dry Bones Wells
  [30042] = 750, -- Mirage Dunes
  [30043] = 750, -- Buzzard Canyon
  [30044] = 800, -- Red Rock Junction
  [30046] = 850, -- Hoodoo Valley
  [30047] = 900, -- Eagle Mesa
  [30048] = 900, -- Copper Mine
  [30049] = 1000, -- Broken Spur Fort
  [30050] = 1100, -- Pinewood Pass
  [30051] = 1200, -- Frostpeak Trestle
  [30052] = 2000, -- Iron Summit
}

-- The same bonus for every stage.
function scene_finish_default(sn)
  return { money = DEFAULT_STAGE_BONUS }
end

-- The stage's own bonus from the table above, else the default.
function stage_finish_bonus(sn)
  return { money = STAGE_BONUS[sn] or DEFAULT_STAGE_BONUS }
end

-- For stages that pay only what their enemies drop.
function scene_finish_none(sn)
  return { money = 0 }
end
