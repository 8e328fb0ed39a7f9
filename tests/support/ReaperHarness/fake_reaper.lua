-- A stand-in for REAPER that runs the bridge script in a real Lua interpreter: a small fake of
-- the `reaper` table (tracks, the selection, FX chains, the FX browser's names, defer) that keeps
-- the true chains. The test drives it through files in the folder named by QEL_FAKE_REAPER:
--   scenario.lua  run once at start, sets up `state`
--   control.lua   run when it appears, then removed; "ack.txt" then holds the running count
--   chain.txt     the true chains, rewritten after every change ("key<TAB>value" lines)
--   load.txt      the path of a script handed over by a second start with -nonewinst
--   running.pid   this process, while it runs
-- Usage: lua5.4 fake_reaper.lua [-nonewinst <script>]

local control = os.getenv("QEL_FAKE_REAPER") or error("QEL_FAKE_REAPER not set")
local function cpath(name) return control .. "/" .. name end

local function read(name)
  local f = io.open(cpath(name), "rb")
  if not f then return nil end
  local s = f:read("a")
  f:close()
  return s
end

local function write(name, bytes)
  local f = assert(io.open(cpath(name .. ".tmp"), "wb"))
  f:write(bytes)
  f:close()
  assert(os.rename(cpath(name .. ".tmp"), cpath(name)))
end

local script
do
  local i = 1
  while arg[i] do
    if arg[i] == "-nonewinst" then script = arg[i + 1] i = i + 1 end
    i = i + 1
  end
end

-- A second start hands its script to the instance that runs and ends, as REAPER does.
local pid = read("running.pid")
if script and pid and os.execute("kill -0 " .. pid .. " 2>/dev/null") then
  write("load.txt", script)
  os.exit(0)
end
do
  local f = io.open("/proc/self/stat", "r")
  local own = f and f:read("l"):match("^(%d+)")
  if f then f:close() end
  write("running.pid", own or "0")
end

-- MARK: state

state = {
  tracks = {},
  master = { guid = "{MASTER}", name = "", nchan = 2, folder = 0, fx = {}, selected = false, number = 0 },
  installed = {},
  chain_visible = nil,   -- { track = <track>, index = n } the effect selected in an open chain window
  focused = nil,         -- { flags = 1|2, track_number = n, fx = n } the focused FX window
  select_added = false,  -- an added effect becomes the chain window's selection
  project = "PROJ1",
  log = {},
}
local guid_counter = 0
function new_guid()
  guid_counter = guid_counter + 1
  return string.format("{%08X-0000-4000-8000-%012X}", guid_counter, guid_counter)
end

function add_track(t)
  t.guid = t.guid or new_guid()
  t.nchan = t.nchan or 2
  t.folder = t.folder or 0
  t.fx = t.fx or {}
  t.number = #state.tracks + 1
  state.tracks[#state.tracks + 1] = t
  return t
end

function install(entry) state.installed[#state.installed + 1] = entry return entry end

local function find_installed(name)
  for _, e in ipairs(state.installed) do if e.name == name then return e end end
end

function place(track, name, at)
  local e = assert(find_installed(name), name)
  local fx = { name = e.name, ident = e.ident, native = e.native or e.ident, guid = new_guid(),
               presets = e.presets or {}, instrument = e.instrument, preset = "" }
  table.insert(track.fx, (at or #track.fx) + 1, fx)
  return fx
end

function select_only(track)
  for _, t in ipairs(state.tracks) do t.selected = false end
  state.master.selected = false
  if track then track.selected = true end
end

local function all_tracks()
  local list = { state.master }
  for _, t in ipairs(state.tracks) do list[#list + 1] = t end
  return list
end

local function selected()
  local list = {}
  for _, t in ipairs(all_tracks()) do if t.selected then list[#list + 1] = t end end
  return list
end

-- MARK: the reaper table

local deferred = {}
reaper = {}

function reaper.defer(fn) deferred[#deferred + 1] = fn end
function reaper.atexit(_) end
function reaper.ShowConsoleMsg(text) io.stderr:write(text) end
function reaper.time_precise() return os.clock() end
function reaper.Undo_BeginBlock2(_) end
function reaper.Undo_EndBlock2(_, _, _) end
function reaper.PreventUIRefresh(_) end
function reaper.EnumProjects(index) if index == -1 then return state.project, "/Projects/Song.rpp" end end
function reaper.GetMasterTrack(_) return state.master end

function reaper.CountSelectedTracks2(_, wantmaster)
  local n = 0
  for _, t in ipairs(selected()) do if wantmaster or t ~= state.master then n = n + 1 end end
  return n
end
function reaper.GetSelectedTrack2(_, index, wantmaster)
  local i = 0
  for _, t in ipairs(selected()) do
    if wantmaster or t ~= state.master then
      if i == index then return t end
      i = i + 1
    end
  end
end
function reaper.GetTrackGUID(track) return track.guid end
function reaper.GetSetMediaTrackInfo_String(track, key, _, set)
  assert(key == "P_NAME" and not set)
  return true, track.name or ""
end
function reaper.GetMediaTrackInfo_Value(track, key)
  if key == "I_NCHAN" then return track.nchan + 0.0 end
  if key == "I_FOLDERDEPTH" then return track.folder + 0.0 end
  if key == "IP_TRACKNUMBER" then return track.number + 0.0 end
  error("unknown track value " .. key)
end

local function fx_at(track, index) return track.fx[index + 1] end
function reaper.TrackFX_GetCount(track) return #track.fx end
function reaper.TrackFX_GetFXName(track, index, _)
  local fx = fx_at(track, index)
  if not fx then return false, "" end
  return true, fx.name
end
function reaper.TrackFX_GetFXGUID(track, index) local fx = fx_at(track, index) return fx and fx.guid end
function reaper.TrackFX_GetNamedConfigParm(track, index, key)
  local fx = fx_at(track, index)
  if not fx then return false, "" end
  if key == "fx_ident" then return true, fx.native end
  if key == "container_count" then
    if fx.children then return true, tostring(fx.children) end
    return false, ""
  end
  return false, ""
end
function reaper.TrackFX_GetInstrument(track)
  for i, fx in ipairs(track.fx) do if fx.instrument then return i - 1 end end
  return -1
end
function reaper.TrackFX_GetChainVisible(track)
  local v = state.chain_visible
  if not v then return -1 end
  if v.track ~= track then return -1 end
  return v.index
end
-- ReaScript: integer retval, number tracknumber, number itemnumber, number fxnumber.
function reaper.GetFocusedFX2()
  local f = state.focused
  if not f then return 0, 0, -1, 0 end
  return f.flags, f.track_number or -1, -1, f.fx or 0
end
function reaper.EnumInstalledFX(index)
  local e = state.installed[index + 1]
  if not e then return false, "", "" end
  return true, e.name, e.ident
end
function reaper.TrackFX_AddByName(track, name, rec, instantiate)
  assert(not rec, "input FX")
  state.log[#state.log + 1] = "add " .. name
  local e = find_installed(name)
  if not e or e.broken then return -1 end
  local at = #track.fx
  if instantiate <= -1000 then at = math.min(-1000 - instantiate, #track.fx) end
  local fx = place(track, name, at)
  -- REAPER may load another variant than the browser names.
  if e.loads_native then fx.native = e.loads_native end
  if state.after_add then state.after_add(track, at) end
  if state.select_added and state.chain_visible and state.chain_visible.track == track then
    state.chain_visible.index = at
  elseif state.chain_visible and state.chain_visible.track == track and state.chain_visible.index >= at then
    state.chain_visible.index = state.chain_visible.index + 1
  end
  return at
end
function reaper.TrackFX_Delete(track, index)
  state.log[#state.log + 1] = "delete " .. index
  if not fx_at(track, index) then return false end
  table.remove(track.fx, index + 1)
  local v = state.chain_visible
  if v and v.track == track and v.index > index then v.index = v.index - 1 end
  if state.after_delete then state.after_delete() end
  return true
end
function reaper.TrackFX_SetPreset(track, index, name)
  local fx = fx_at(track, index)
  for _, p in ipairs(fx and fx.presets or {}) do
    if p == name then fx.preset = name return true end
  end
  return false
end
function reaper.TrackFX_GetPreset(track, index, _)
  local fx = fx_at(track, index)
  return fx ~= nil, fx and fx.preset or ""
end

-- MARK: the loop

local function enc(text)
  return (tostring(text):gsub("[^A-Za-z0-9%-%._~]", function(c) return string.format("%%%02X", c:byte()) end))
end

local last_dump
local function dump()
  local lines = { "protocol\t1\n" }
  for ti, t in ipairs(all_tracks()) do
    local stem = "track." .. (ti - 1) .. "."
    lines[#lines + 1] = stem .. "guid\t" .. enc(t.guid) .. "\n"
    lines[#lines + 1] = stem .. "count\t" .. #t.fx .. "\n"
    for i, fx in ipairs(t.fx) do
      local s = stem .. "fx." .. (i - 1) .. "."
      lines[#lines + 1] = s .. "name\t" .. enc(fx.name) .. "\n"
      lines[#lines + 1] = s .. "native\t" .. enc(fx.native) .. "\n"
      lines[#lines + 1] = s .. "guid\t" .. enc(fx.guid) .. "\n"
      lines[#lines + 1] = s .. "preset\t" .. enc(fx.preset) .. "\n"
    end
  end
  lines[#lines + 1] = "log\t" .. enc(table.concat(state.log, "\n")) .. "\n"
  local text = table.concat(lines)
  if text ~= last_dump then write("chain.txt", text) last_dump = text end
end

local scenario = read("scenario.lua")
if scenario then assert(load(scenario, "scenario", "t"))() end

local function run_script(file)
  local chunk, problem = loadfile(file)
  if not chunk then io.stderr:write("script: " .. tostring(problem) .. "\n") return end
  chunk()
end
if script then run_script(script) end

local acks = 0
while true do
  local code = read("control.lua")
  if code then
    os.remove(cpath("control.lua"))
    local chunk, problem = load(code, "control", "t")
    if chunk then
      local ok, err = pcall(chunk)
      if not ok then io.stderr:write("control: " .. tostring(err) .. "\n") end
    else
      io.stderr:write("control: " .. tostring(problem) .. "\n")
    end
    acks = acks + 1
  end
  local handed = read("load.txt")
  if handed then os.remove(cpath("load.txt")) run_script(handed) end
  if state.quit then break end
  if not state.paused then
    local now = deferred
    deferred = {}
    for _, fn in ipairs(now) do fn() end
  end
  dump()
  -- Acknowledged once the script has seen the change in a full round of its loop.
  if code then write("ack.txt", tostring(acks)) end
  os.execute("sleep 0.02")
end
os.remove(cpath("running.pid"))
