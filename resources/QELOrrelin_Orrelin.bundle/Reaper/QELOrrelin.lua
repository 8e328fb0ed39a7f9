-- QEL Orrelin bridge for REAPER. Written by QEL Orrelin into its bridge folder and started there;
-- it keeps status.txt and catalog.txt current and answers one request file at a time.
-- Every file of the folder is "key<TAB>percent-encoded value<LF>" lines.

local reaper = reaper
local ENCODED_DIRECTORY = "__QEL_BRIDGE_DIRECTORY__"

local BRIDGE_REVISION = "2"
local MAX_REQUEST = 262144
local MAX_FX = 128

-- MARK: codec

local function percent_decode(text)
  if text:find("%%") then
    local bad = false
    local out = text:gsub("%%(..)", function(hex)
      if not hex:match("^%x%x$") then bad = true return "" end
      return string.char(tonumber(hex, 16))
    end)
    -- A lone "%" at the end (fewer than two characters left).
    if bad or text:find("%%.?$") then return nil end
    if not utf8.len(out) then return nil end
    return out
  end
  if not utf8.len(text) then return nil end
  return text
end

local function percent_encode(text)
  return (text:gsub("[^A-Za-z0-9%-%._~]", function(c) return string.format("%%%02X", c:byte()) end))
end

local function decode(bytes)
  if #bytes == 0 or #bytes > MAX_REQUEST or bytes:sub(-1) ~= "\n" then return nil end
  if not utf8.len(bytes) then return nil end
  local out = {}
  for line in bytes:gmatch("([^\n]*)\n") do
    if line ~= "" then
      local tab = line:find("\t", 1, true)
      if not tab then return nil end
      local key, raw = line:sub(1, tab - 1), line:sub(tab + 1)
      if not key:match("^[A-Za-z0-9_.]+$") or out[key] ~= nil then return nil end
      local value = percent_decode(raw)
      if value == nil then return nil end
      out[key] = value
    end
  end
  if out.protocol ~= "1" then return nil end
  return out
end

local function encode(message)
  local keys = {}
  for key in pairs(message) do keys[#keys + 1] = key end
  table.sort(keys)
  local parts = {}
  for _, key in ipairs(keys) do parts[#parts + 1] = key .. "\t" .. percent_encode(tostring(message[key])) .. "\n" end
  return table.concat(parts)
end

local DIRECTORY = percent_decode(ENCODED_DIRECTORY) or ENCODED_DIRECTORY
local function path(name) return DIRECTORY .. "/" .. name end

local function read_file(name, limit)
  local file = io.open(path(name), "rb")
  if not file then return nil end
  local bytes = file:read(limit + 1)
  file:close()
  if bytes and #bytes > limit then return nil end
  return bytes or ""
end

-- Whole files only: another name first, then renamed over the target.
local function write_file(name, bytes)
  local temporary = path("." .. name .. ".writing")
  local file = io.open(temporary, "wb")
  if not file then return false end
  file:write(bytes)
  file:close()
  local ok = os.rename(temporary, path(name))
  if not ok then os.remove(temporary) end
  return ok
end

-- MARK: the REAPER state

local INSTANCE = string.format("%d-%06d", os.time(), math.random(0, 999999))
local catalog = { generation = nil, names = {}, count = 0 }
local catalog_builds = 0

local function build_catalog()
  local entries, names = {}, {}
  local i = 0
  while true do
    local ok, name, ident = reaper.EnumInstalledFX(i)
    if not ok then break end
    entries[#entries + 1] = { name = name, ident = ident }
    i = i + 1
  end
  catalog_builds = catalog_builds + 1
  local message = { protocol = "1", instance = INSTANCE, count = tostring(#entries) }
  for index, entry in ipairs(entries) do
    message["fx." .. (index - 1) .. ".name"] = entry.name
    message["fx." .. (index - 1) .. ".ident"] = entry.ident
    names[entry.name .. "\0" .. entry.ident] = true
  end
  local generation = INSTANCE .. "." .. catalog_builds
  message.catalog_generation = generation
  write_file("catalog.txt", encode(message))
  catalog = { generation = generation, names = names, count = #entries }
end

local function fx_name(track, index)
  local _, name = reaper.TrackFX_GetFXName(track, index, "")
  return name or ""
end

local function fx_native(track, index)
  local ok, ident = reaper.TrackFX_GetNamedConfigParm(track, index, "fx_ident")
  return ok and ident or ""
end

local function fx_tree(track, index)
  local ok, count = reaper.TrackFX_GetNamedConfigParm(track, index, "container_count")
  if ok and tonumber(count) then return "container:" .. count end
  return "fx"
end

local function selected_track()
  if reaper.CountSelectedTracks2(0, true) ~= 1 then return nil end
  return reaper.GetSelectedTrack2(0, 0, true)
end

-- Where the user's FX selection lies, and the effect it names in the normal chain.
local function anchor(track)
  local visible = reaper.TrackFX_GetChainVisible(track)
  if visible >= 0x2000000 then return "nested" end
  if visible >= 0x1000000 then return "input" end
  if visible >= 0 then return "root", reaper.TrackFX_GetFXGUID(track, visible) end
  -- retval, track number (0 the master), item number, FX number: four values.
  local focus, track_number, _, fx = reaper.GetFocusedFX2()
  if focus and fx and focus & 4 == 0 then
    if focus & 2 ~= 0 then return "take" end
    if focus & 1 ~= 0 then
      local own = math.floor(reaper.GetMediaTrackInfo_Value(track, "IP_TRACKNUMBER"))
      if track == reaper.GetMasterTrack(0) then own = 0 end
      if track_number ~= own then return "other_track" end
      if fx >= 0x2000000 then return "nested" end
      if fx >= 0x1000000 then return "input" end
    end
  end
  return "none"
end

local function status()
  local s = {
    protocol = "1", bridge_revision = BRIDGE_REVISION, heartbeat = tostring(os.time()),
    instance = INSTANCE, anchor_placement = "1", stack_placement = "1",
    -- A stack is committed as one undo step only where REAPER has undo blocks.
    stack_undo = reaper.Undo_BeginBlock2 and "1" or nil,
    extended_insert = "1", bundled_vst_identity = "1", vst3_shell_identity = "1",
    catalog_generation = catalog.generation,
  }
  local project, file = reaper.EnumProjects(-1)
  s.project = tostring(project) .. ":" .. (file or "")
  local track = selected_track()
  if not track then s.selected = "0" return s, nil end
  s.selected = "1"
  s.track = reaper.GetTrackGUID(track)
  local _, name = reaper.GetSetMediaTrackInfo_String(track, "P_NAME", "", false)
  if name and name ~= "" then s.name = name end
  s.channels = tostring(math.floor(reaper.GetMediaTrackInfo_Value(track, "I_NCHAN")))
  if track == reaper.GetMasterTrack(0) then
    s.kind = "master"
  elseif reaper.TrackFX_GetInstrument(track) >= 0 then
    s.kind = "instrument"
  elseif reaper.GetMediaTrackInfo_Value(track, "I_FOLDERDEPTH") > 0 then
    s.kind = "folder"
  else
    s.kind = "track"
  end
  local count = reaper.TrackFX_GetCount(track)
  if count > MAX_FX then
    s.error = "Die FX-Kette hat mehr als " .. MAX_FX .. " Effekte"
    count = 0
  end
  s.count = tostring(count)
  local guids, trees = {}, {}
  for i = 0, count - 1 do
    local guid, tree = reaper.TrackFX_GetFXGUID(track, i) or "", fx_tree(track, i)
    s["slot." .. i .. ".name"] = fx_name(track, i)
    s["slot." .. i .. ".guid"] = guid
    s["slot." .. i .. ".tree"] = tree
    guids[#guids + 1] = guid
    trees[#trees + 1] = tree
  end
  s.chain = table.concat(guids, "|")
  s.tree = table.concat(trees, "|")
  local where, guid = anchor(track)
  s.stack_anchor = where
  if guid then s.anchor_guid = guid end
  return s, track
end

local function insertion_index(s)
  if not s.anchor_guid then return tonumber(s.count) end
  for i = 0, tonumber(s.count) - 1 do
    if s["slot." .. i .. ".guid"] == s.anchor_guid then return i + 1 end
  end
  return nil
end

local last_status, last_written = nil, 0
local function publish(force)
  local s = status()
  local bytes = encode(s)
  if force or bytes ~= last_status or os.time() ~= last_written then
    write_file("status.txt", bytes)
    last_status, last_written = bytes, os.time()
  end
end

-- MARK: requests

local function same(a, b, keys)
  for _, key in ipairs(keys) do
    if a[key] ~= b[key] then return false end
  end
  return true
end

local TRACK_KEYS = { "instance", "project", "track", "chain", "tree", "kind", "count", "anchor_guid" }
local FOCUS_KEYS = { "instance", "project", "track", "chain", "tree", "kind", "channels", "anchor_guid" }

local function with_prefix(reply, prefix, s)
  for key, value in pairs(s) do
    if key ~= "protocol" then reply[prefix .. key] = value end
  end
end

-- Whether the effect REAPER placed is the one asked for.
local function identity_holds(native, ident, cid, vst_id)
  if native:sub(1, #ident) ~= ident then return false end
  if vst_id and native ~= ident .. "<" .. vst_id then return false end
  if cid and not native:upper():find("{" .. cid:upper(), 1, true) then return false end
  return true
end

local function in_catalog(name, ident) return catalog.names[(name or "") .. "\0" .. (ident or "")] == true end

local stack = nil

local function begin_undo() if reaper.Undo_BeginBlock2 then reaper.Undo_BeginBlock2(0) end end
local function end_undo(text) if reaper.Undo_EndBlock2 then reaper.Undo_EndBlock2(0, text, -1) end end

-- One effect into the selected track: the plain insert and one member of a stack.
local function insert(request, reply)
  local before, track = status()
  with_prefix(reply, "before.", before)
  if not track then reply.result = "selection" return end
  if not same(request, before, TRACK_KEYS) then reply.result = "changed" return end
  if before.channels ~= "2" then reply.result = "layout" return end
  if tonumber(before.count) >= MAX_FX then reply.result = "full" return end
  if request.command == "stack_step" then
    if not stack or request.token ~= stack.token or tonumber(request.ordinal) ~= stack.next
        or request.stack_anchor ~= before.stack_anchor then
      reply.result = before.stack_anchor ~= "root" and before.stack_anchor ~= "none"
        and "stack_anchor_unsupported" or "changed"
      return
    end
  end
  local position = tonumber(request.position)
  local expected = insertion_index(before)
  if request.command == "stack_step" then expected = stack.start + stack.next - 1 end
  if not position or position ~= expected then reply.result = "changed" return end
  if request.insert_kind == "instrument" and (before.kind ~= "track" or before.count ~= "0") then
    reply.result = "instrument_target" return
  end
  -- A retry after a refresh still names the generation it planned with; only an effect the
  -- current catalogue lacks is stale.
  if not in_catalog(request.fxname, request.ident) then
    reply.result = (request.catalog_generation ~= catalog.generation) and "catalog_stale" or "notfound"
    return
  end

  begin_undo()
  local index = reaper.TrackFX_AddByName(track, request.fxname, false, -1000 - position)
  if index < 0 then
    end_undo("QEL Orrelin: Insert")
    reply.result = "notfound" return
  end
  local native = fx_native(track, index)
  local outcome = "ok"
  if index ~= position or not identity_holds(native, request.ident, request.processor_cid, request.vst_id) then
    outcome = "identity_reverted"
  elseif request.preset then
    reaper.TrackFX_SetPreset(track, index, request.preset)
    local _, current = reaper.TrackFX_GetPreset(track, index, "")
    if current ~= request.preset then outcome = "preset_not_applied" else reply.preset = current end
  end
  if outcome ~= "ok" then
    reaper.TrackFX_Delete(track, index)
    end_undo("QEL Orrelin: Insert")
    local restored = status()
    if restored.chain ~= before.chain then
      reply.result = "reverted_selection_changed"
    elseif same(restored, before, FOCUS_KEYS) then
      reply.result = outcome
    else
      reply.result = outcome .. "_refocusing"
    end
    with_prefix(reply, "after.", restored)
    return
  end
  end_undo("QEL Orrelin: Insert")
  if request.command == "stack_step" then
    stack.next = stack.next + 1
    if stack.next > stack.members then stack = nil end
  end
  local after = status()
  with_prefix(reply, "after.", after)
  reply.result = "ok"
  reply.name = fx_name(track, index)
  reply.catalog_ident = request.ident
  reply.ident = native
  reply.index = tostring(index)
end

local STACK_KEYS = { "instance", "project", "track", "kind", "chain", "tree", "count", "anchor_guid", "stack_anchor" }

local function prepare_stack(request, reply)
  stack = nil
  local s = status()
  if not same(request, s, STACK_KEYS) then reply.result = "changed" return end
  if s.stack_anchor ~= "root" and s.stack_anchor ~= "none" then reply.result = "stack_anchor_unsupported" return end
  local members = tonumber(request.members)
  if not members or members < 2 or members > 10 then reply.result = "changed" return end
  if tonumber(s.count) + members > MAX_FX then reply.result = "full" return end
  local list = {}
  for n = 1, members do
    local name, ident = request["fx." .. n .. ".name"], request["fx." .. n .. ".ident"]
    if not in_catalog(name, ident) then reply.result = "catalog_stale" reply.index = tostring(n) return end
    list[n] = { name = name, ident = ident, cid = request["fx." .. n .. ".cid"], vst_id = request["fx." .. n .. ".vst_id"] }
  end
  local start = insertion_index(s)
  if not start then reply.result = "changed" return end
  stack = { token = request.id, start = start, members = members, list = list, status = s, next = 1 }
  reply.result = "stack_ready"
  reply.index = tostring(start)
end

local function commit_stack(request, reply)
  local before, track = status()
  with_prefix(reply, "before.", before)
  local prepared = stack
  stack = nil
  if not prepared or request.token ~= prepared.token or not track
      or not same(before, prepared.status, STACK_KEYS) then
    reply.result = "changed" return
  end
  reply["stack.token"] = prepared.token
  reply["stack.start"] = tostring(prepared.start)
  local confirmed, result = 0, "stack_ok"
  begin_undo()
  for n, member in ipairs(prepared.list) do
    local position = prepared.start + n - 1
    local index = reaper.TrackFX_AddByName(track, member.name, false, -1000 - position)
    if index < 0 then result = "notfound" break end
    local native = fx_native(track, index)
    if index ~= position or not identity_holds(native, member.ident, member.cid, member.vst_id) then
      reaper.TrackFX_Delete(track, index)
      result = "identity_reverted"
      break
    end
    confirmed = n
    reply["stack.fx." .. n .. ".name"] = fx_name(track, index)
    reply["stack.fx." .. n .. ".guid"] = reaper.TrackFX_GetFXGUID(track, index)
    reply["stack.fx." .. n .. ".tree"] = fx_tree(track, index)
    reply["stack.fx." .. n .. ".native"] = native
  end
  end_undo("QEL Orrelin: Effektkette")
  reply["stack.confirmed"] = tostring(confirmed)
  with_prefix(reply, "after.", (status()))
  reply.result = result
end

local function handle(request)
  local reply = { protocol = "1", id = request.id, instance = INSTANCE, bridge_revision = BRIDGE_REVISION }
  local expires = tonumber(request.expires)
  if not expires or expires < os.time() then
    reply.result = "expired"
  elseif request.instance and request.instance ~= INSTANCE then
    reply.result = "changed"
  elseif request.command == nil or request.command == "stack_step" then
    if request.command == nil then stack = nil end
    insert(request, reply)
  elseif request.command == "refresh_catalog" then
    build_catalog()
    reply.result = "catalog_refreshed"
    reply.catalog_generation = catalog.generation
  elseif request.command == "prepare_stack" then
    prepare_stack(request, reply)
  elseif request.command == "commit_stack" then
    commit_stack(request, reply)
  else
    reply.result = "unsupported"
  end
  if request.id:match("^[A-Za-z0-9-]+$") then write_file("reply-" .. request.id .. ".txt", encode(reply)) end
end

-- Takes request.txt: a readable request is removed and answered; one that cannot be read is
-- removed as well, so that it never blocks the folder.
local function take_request()
  local bytes = read_file("request.txt", MAX_REQUEST)
  if bytes == nil then
    local file = io.open(path("request.txt"), "rb")
    if file then file:close() os.remove(path("request.txt")) end
    return
  end
  os.remove(path("request.txt"))
  local request = decode(bytes)
  if request and request.id then handle(request) end
end

local function loop()
  local ok, problem = pcall(function()
    take_request()
    publish(false)
  end)
  if not ok then reaper.ShowConsoleMsg("QEL Orrelin: " .. tostring(problem) .. "\n") end
  reaper.defer(loop)
end

build_catalog()
publish(true)
reaper.defer(loop)
