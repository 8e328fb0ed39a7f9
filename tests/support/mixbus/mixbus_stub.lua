-- A small Mixbus for the hook: routes with processors (some hidden from the user), a selection,
-- a plug-in database, the members of Ardour's Lua bindings the hook calls (luabindings.cc), and
-- commands on standard input, each answered with one line.
-- Usage: lua5.4 mixbus_stub.lua <hook script>

local routes = {}       -- { id, name, procs = { {kind, name} } }
local selection = {}    -- route ids
local known = {}        -- [type .. "\0" .. id] = shown name
local refuse = false
local shift = 0       -- inserts land this many places further

-- Ardour's Lua bindings hand out shared pointers: every object answers isnil (), a null one
-- nothing else.
local null = { isnil = function () return true end }

-- Hidden processors (trim, polarity, meter) are walked by nth_processor but not shown to the
-- user; the trim is an Amp, as in Ardour.
local function processor (entry)
	local p = {
		isnil = function () return false end,
		display_name = function () return entry.name end,
		display_to_user = function () return not entry.hidden end,
	}
	p.to_insert = function () return entry.kind == "p" and p or null end
	p.to_amp = function () return (entry.kind == "f" or entry.amp) and p or null end
	return p
end

local function list (items)
	return { iter = function ()
		local i = 0
		return function () i = i + 1 return items[i] end
	end }
end

-- The position in the full list before which a processor lands that add_processor_by_index
-- places at `index` of the visible ones (-1 or past them: after the last visible one).
local function full_position (r, index)
	local seen, last = 0, 0
	for i, e in ipairs (r.procs) do
		if not e.hidden then
			if index >= 0 and seen == index then return i end
			seen, last = seen + 1, i
		end
	end
	return last + 1
end

local function route_object (r)
	local id = { to_s = function () return r.id end }
	local stateful = { id = function () return id end }
	return {
		isnil = function () return false end,
		name = function () return r.name end,
		to_stateful = function () return stateful end,
		nth_processor = function (_, i)
			local e = r.procs[i + 1]
			return e and processor (e) or null
		end,
		add_processor_by_index = function (_, plugin, index, _, _)
			if refuse then return -1 end
			local entry = { kind = "p", name = plugin:display_name () }
			if index >= 0 then index = index + shift end
			table.insert (r.procs, full_position (r, index), entry)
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
		return shown and processor ({ kind = "p", name = shown }) or null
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
	elseif cmd == "hidden" then
		-- A processor Mixbus keeps from the user: "Trim" is an Amp.
		local id, name = rest:match ("^([^|]*)|(.*)$")
		table.insert (find (id).procs, { kind = "o", name = name, hidden = true, amp = name == "Trim" })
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
		for _, p in ipairs (find (rest).procs) do parts[#parts + 1] = (p.hidden and "h" or p.kind) .. ":" .. p.name end
		answer = "route " .. table.concat (parts, "|")
	else
		answer = "unknown " .. tostring (cmd)
	end
	io.write (answer, "\n")
	io.flush ()
end
