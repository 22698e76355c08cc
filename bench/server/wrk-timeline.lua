# SPDX-License-Identifier: GPL-3.0-or-later
-- wrk script: POSTs the study design document in the file named by SORVEX_WRK_BODY, and prints how many
-- answers arrived in each second of the run (all threads together) besides the totals, for the failover run.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
local file = assert(io.open(assert(os.getenv("SORVEX_WRK_BODY"), "SORVEX_WRK_BODY is not set"), "rb"))
wrk.body = file:read("*a")
file:close()

local threads = {}
function setup(thread)
    thread:set("first", os.time())
    table.insert(threads, thread)
end

-- Per thread: answers by second since the thread's start (globals "s0", "s1", ..., which done() reads).
non200 = 0
function response(status, headers, body)
    local key = "s" .. (os.time() - first)
    _G[key] = (_G[key] or 0) + 1
    if status ~= 200 then
        non200 = non200 + 1
    end
end

function done(summary, latency, requests)
    local seconds = {}
    local failed = 0
    for _, thread in ipairs(threads) do
        failed = failed + thread:get("non200")
        for s = 0, 600 do
            local n = thread:get("s" .. s)
            if n then seconds[s + 1] = (seconds[s + 1] or 0) + n end
        end
    end
    local line = {}
    for s = 1, #seconds do
        line[#line + 1] = tostring(seconds[s] or 0)
    end
    io.write(string.format("answers: %d  non-200: %d  errors: %d  p50: %.0fus  p99: %.0fus\n", summary.requests,
        failed, summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
        latency:percentile(50), latency:percentile(99)))
    io.write("per second: " .. table.concat(line, " ") .. "\n")
end
