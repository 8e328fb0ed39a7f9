-- A small Mixbus for the hook: routes with processors, a selection, a plug-in database, the Lua
-- classes the hook calls, and commands on standard input, each answered with one line.
-- Usage: lua5.4 mixbus_stub.lua <hook script>

local routes = {}       -- { id, name, procs = { {kind, name} } }
local selection = {}    -- route ids
local known = {}        -- [type .. "\0" .. id] = shown name
local refuse = false
local shift = 0       -- inserts land this many places further

local function nilable (value)
	return setmetatable ({ value = value }, { __index = function (t, k)
		local v = rawget (t, "value")
		if k == "isnil" then return function () return v == nil end end
		if k == "value" then return nil end
		return function (_, ...) return v[k] (v, ...) end
	end })
end

local function processor (entry)
	return {
		display_name = function () return entry.name end,
		to_insert = function () return nilable (entry.kind == "p" and entry or nil) end,
		to_amp = function () return nilable (entry.kind == "f" and entry or nil) end,
	}
end

local function list (items)
	return { iter = function ()
		local i = 0
		return function () i = i + 1 return items[i] end
	end }
end

local function route_object (r)
	return {
		name = function () return r.name end,
		to_stateful = function () return { id = function () return { to_s = function () return r.id end } end } end,
		nth_processor = function (_, i)
			local e = r.procs[i + 1]
			return nilable (e and processor (e) or nil)
		end,
		add_processor_by_index = function (_, plugin, index, _, _)
			if refuse then return -1 end
			local entry = { kind = "p", name = rawget (plugin, "value").shown }
			if index >= 0 then index = index + shift end
			if index < 0 or index >= #r.procs then table.insert (r.procs, entry)
			else table.insert (r.procs, index + 1, entry) end
			return 0
		end,
	}
end

LuaSignal = { LuaTimerDS = "LuaTimerDS", Set = function ()
	return { add = function (self, t) for k, v in pairs (t) do self[k] = v end end }
end }
ARDOUR = {
	PluginType = { AudioUnit = "AU", VST3 = "VST3", MacVST = "MacVST", LXVST = "LXVST", Windows_VST = "WinVST" },
	LuaAPI = { new_plugin = function (_, id, ptype, _)
		local shown = known[ptype .. "\0" .. id]
		return nilable (shown and { shown = shown, display_name = function (self) return self.shown end } or nil)
	end },
}
Session = { get_routes = function ()
	local objects = {}
	for _, r in ipairs (routes) do objects[#objects + 1] = route_object (r) end
	return list (objects)
end }
Editor = { get_selection = function ()
	return { tracks = { routelist = function ()
		local objects = {}
		for _, id in ipairs (selection) do
			for _, r in ipairs (routes) do if r.id == id then objects[#objects + 1] = route_object (r) end end
		end
		return list (objects)
	end } }
end }

local info
function ardour (t) info = t end
dofile (arg[1])
assert (info and info["type"] == "EditorHook" and info.name == "Vellumo Bridge", "hook header")
assert (signals ()[LuaSignal.LuaTimerDS], "the hook listens to the idle timer")
local hook = factory ()

local function find (id) for _, r in ipairs (routes) do if r.id == id then return r end end end

for line in io.lines () do
	local cmd, rest = line:match ("^(%S+)%s?(.*)$")
	local answer = "ok"
	if cmd == "route" then
		local id, name = rest:match ("^([^|]*)|(.*)$")
		routes[#routes + 1] = { id = id, name = name, procs = {} }
	elseif cmd == "proc" then
		local id, kind, name = rest:match ("^([^|]*)|([^|]*)|(.*)$")
		table.insert (find (id).procs, { kind = kind, name = name })
	elseif cmd == "select" then
		selection = {}
		for id in rest:gmatch ("[^,]+") do selection[#selection + 1] = id end
	elseif cmd == "plugin" then
		local ptype, id, shown = rest:match ("^(%S+) (%S+) (.*)$")
		known[ptype .. "\0" .. id] = shown
	elseif cmd == "refuse" then
		refuse = rest == "on"
	elseif cmd == "shift" then
		shift = rest == "on" and 1 or 0
	elseif cmd == "rename" then
		local id, index, name = rest:match ("^([^|]*)|([^|]*)|(.*)$")
		find (id).procs[tonumber (index) + 1].name = name
	elseif cmd == "tick" then
		hook (LuaSignal.LuaTimerDS)
	elseif cmd == "dump" then
		local parts = {}
		for _, p in ipairs (find (rest).procs) do parts[#parts + 1] = p.kind .. ":" .. p.name end
		answer = "route " .. table.concat (parts, "|")
	else
		answer = "unknown " .. tostring (cmd)
	end
	io.write (answer, "\n")
	io.flush ()
end
