-- wrk: every request a new result, told apart by the run's name (the
-- script's argument), the thread's number and a counter in the note; points
-- spread over the whole table.
local counter = 0
local threads = 0

function setup(thread)
  threads = threads + 1
  thread:set("id", threads)
end

function init(args)
  run = args[1] or "run"
  math.randomseed(id * 7919 + #run)
end

function request()
  counter = counter + 1
  local points = math.random(0, 5000000)
  return wrk.format("GET", "/velmora.asp?Nome=BENCH" .. id .. "&Programma=Velmora_ABC&Data=05-03-2002&Punti="
    .. points .. "&Tempo=42&Note=" .. run .. id .. "_" .. counter
    .. "&E_MAIL=bench%40example.org&Ora=09%3A07&Genere=Digimon")
end
