ardour {
	["type"] = "EditorHook",
	name = "Vellumo Bridge",
	author = "QEL Media",
	description = "Lets Vellumo read the mixer and insert plug-ins through request.txt and response.txt.",
}

-- Checked on every short idle tick of the editor.
function signals ()
	local s = LuaSignal.Set ()
	s:add ({ [LuaSignal.LuaTimerDS] = true })
	return s
end

function factory ()
	local function folder ()
		local data = os.getenv ("XDG_DATA_HOME")
		if not data or data:sub (1, 1) ~= "/" then
			data = (os.getenv ("HOME") or "") .. "/.local/share"
		end
		return data .. "/Vellumo/Mixbus"
	end

	-- Bytes below 0x20, the backslash and 0x7F become a backslash and three decimal digits.
	local function escape (field)
		return (tostring (field):gsub ("[\0-\31\\\127]", function (c)
			return string.format ("\\%03d", c:byte ())
		end))
	end

	local function unescape (field)
		return (field:gsub ("\\(%d%d%d)", function (d)
			local v = tonumber (d)
			if v <= 255 then return string.char (v) end
			return nil
		end))
	end

	local function split (line)
		local fields = {}
		local from = 1
		while true do
			local tab = line:find ("\t", from, true)
			if not tab then
				fields[#fields + 1] = unescape (line:sub (from))
				break
			end
			fields[#fields + 1] = unescape (line:sub (from, tab - 1))
			from = tab + 1
		end
		return fields
	end

	local function route_id (route)
		return route:to_stateful ():id ():to_s ()
	end

	local strip_names = { Trim = true, Polarity = true, Meter = true, Input = true }

	local function kind (proc)
		if not proc:to_insert ():isnil () then return "p" end
		if not proc:to_amp ():isnil () then return "f" end
		if strip_names[proc:display_name ()] then return "s" end
		return "o"
	end

	-- The processors the user sees, in order: add_processor_by_index counts these alone, while
	-- nth_processor also walks the hidden ones (trim, polarity, meter, outputs).
	local function processors (route)
		local list = {}
		local i = 0
		while true do
			local proc = route:nth_processor (i)
			if proc:isnil () then break end
			if proc:display_to_user () then
				list[#list + 1] = { kind = kind (proc), name = proc:display_name () }
			end
			i = i + 1
		end
		return list
	end

	local function signature (route)
		local parts = {}
		for _, p in ipairs (processors (route)) do
			parts[#parts + 1] = p.kind .. ":" .. p.name
		end
		return table.concat (parts, "|")
	end

	local function describe (out, route)
		out[#out + 1] = { "route", route_id (route), route:name () }
		for i, p in ipairs (processors (route)) do
			out[#out + 1] = { "proc", route_id (route), tostring (i - 1), p.kind, p.name }
		end
	end

	local function find_route (id)
		for route in Session:get_routes ():iter () do
			if route_id (route) == id then return route end
		end
		return nil
	end

	local plugin_types = {
		AU = { ARDOUR.PluginType.AudioUnit },
		VST3 = { ARDOUR.PluginType.VST3 },
		VST2 = { ARDOUR.PluginType.MacVST, ARDOUR.PluginType.LXVST, ARDOUR.PluginType.Windows_VST },
	}

	local function state (out)
		for route in Session:get_routes ():iter () do
			describe (out, route)
		end
		for route in Editor:get_selection ().tracks:routelist ():iter () do
			out[#out + 1] = { "selected", route_id (route) }
		end
	end

	local function insert (out, request)
		local route = request.route and find_route (request.route)
		if not route or signature (route) ~= request.signature then
			out[#out + 1] = { "error", "changed" }
			return
		end
		local plugin
		for _, c in ipairs (request.candidates) do
			for _, t in ipairs (plugin_types[c[1]] or {}) do
				if t then
					local p = ARDOUR.LuaAPI.new_plugin (Session, c[2], t, "")
					if not p:isnil () then plugin = p break end
				end
			end
			if plugin then break end
		end
		if not plugin then
			out[#out + 1] = { "error", "missing" }
			return
		end
		local before = tonumber (request.before) or -1
		if route:add_processor_by_index (plugin, before, nil, true) ~= 0 then
			out[#out + 1] = { "error", "refused" }
			return
		end
		out[#out + 1] = { "inserted", route_id (route), tostring (before), plugin:display_name () }
		describe (out, route)
	end

	local function answer (dir, id, out)
		local lines = { "id\t" .. escape (id) }
		for _, fields in ipairs (out) do
			local escaped = {}
			for i, f in ipairs (fields) do escaped[i] = escape (f) end
			lines[#lines + 1] = table.concat (escaped, "\t")
		end
		lines[#lines + 1] = "end"
		local temp = dir .. "/.response.tmp"
		local f = io.open (temp, "wb")
		if not f then return end
		f:write (table.concat (lines, "\n") .. "\n")
		f:close ()
		os.rename (temp, dir .. "/response.txt")
	end

	return function (signal, ref, ...)
		local dir = folder ()
		local path = dir .. "/request.txt"
		local f = io.open (path, "rb")
		if not f then return end
		local text = f:read (65536) or ""
		f:close ()
		-- Taking the request is removing it; an unreadable one is dropped all the same.
		os.remove (path)
		local request = { candidates = {} }
		for line in text:gmatch ("[^\n]+") do
			local fields = split (line)
			local key = fields[1]
			if key == "candidate" and #fields >= 3 then
				request.candidates[#request.candidates + 1] = { fields[2], fields[3] }
			elseif #fields >= 2 and request[key] == nil then
				request[key] = fields[2]
			end
		end
		if not request.id then return end
		local out = {}
		if request.op == "state" then
			state (out)
		elseif request.op == "insert" then
			insert (out, request)
		else
			out[#out + 1] = { "error", "unknown-op" }
		end
		answer (dir, request.id, out)
	end
end
