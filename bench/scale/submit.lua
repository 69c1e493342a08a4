-- wrk: every request a new result, told apart by the run's tag (the first
-- argument after --), the thread's number and a counter in the note; points
-- spread over the whole table.
local counter = 0
local threads = 0

function setup(thread)
  threads = threads + 1
  thread:set("id", threads)
end

function init(args)
  tag = args[1] or "A"
  math.randomseed(id * 7919 + #tag * 104729)
end

function request()
  counter = counter + 1
  local points = math.random(0, 5000000)
  return wrk.format("GET", "/velmora.asp?Nome=B" .. tag .. id .. "&Programma=Velmora_ABC&Data=05-03-2002&Punti="
    .. points .. "&Tempo=42&Note=" .. tag .. "_" .. id .. "_" .. counter
    .. "&E_MAIL=bench%40example.org&Ora=09%3A07&Genere=Digimon")
end
