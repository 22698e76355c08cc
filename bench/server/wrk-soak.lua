# SPDX-License-Identifier: GPL-3.0-or-later
-- wrk script for the soak run, one connection per thread (-t N -c N), so that each answer belongs to the
-- request made just before it (wrk asks for the next request once the answer is in): power and sample-size documents (files SORVEX_WRK_POWER and SORVEX_WRK_SAMPLESIZE),
-- every tenth request a bad body of one of several kinds, SORVEX_WRK_REQUESTS requests per thread, after which
-- the thread stops (the run itself lasts its -d duration). Prints the answers by kind and status class.
local function read(variable)
    local file = assert(io.open(assert(os.getenv(variable), variable .. " is not set"), "rb"))
    local text = file:read("*a")
    file:close()
    return text
end
local power = read("SORVEX_WRK_POWER")
local samplesize = read("SORVEX_WRK_SAMPLESIZE")
local quota = assert(tonumber(os.getenv("SORVEX_WRK_REQUESTS")), "SORVEX_WRK_REQUESTS is not set")
local bad = {
    "",                                                     -- no body
    "{",                                                    -- cut short
    "not JSON at all",
    "[1, 2, 3]",                                            -- JSON, not a document
    '{"solutionTypeEnum":"POWER"}',                         -- lists missing
    string.rep("[", 200) .. string.rep("]", 200),           -- nested too deep
    power:sub(1, math.floor(#power / 2)),                              -- half a document
    (power:gsub('"0%.05"', '"0,05,1"')),                     -- a number that is none
    (samplesize:gsub('"0%.80"', '"1.5"')),                   -- a target power above 1
    (power:gsub('"10"', '"-3"', 1)),                        -- a negative group size
}
local headers = {["Content-Type"] = "application/json"}

local threads = {}
function setup(thread)
    table.insert(threads, thread)
end

local kind = nil -- of the request made last, the one being answered
sent, goodOk, goodOther, badClient, badOther, server = 0, 0, 0, 0, 0, 0
firstAnswer, lastAnswer = 0, 0 -- seconds of the first and the last answer of this thread
function request()
    sent = sent + 1
    if sent > quota then
        wrk.thread:stop()
    end
    local body, path
    if sent % 10 == 0 then
        body, kind = bad[math.floor(sent / 10) % #bad + 1], "bad"
        path = math.floor(sent / 10) % 2 == 0 and "/power/power" or "/power/samplesize"
    elseif sent % 2 == 1 then
        body, path, kind = power, "/power/power", "good"
    else
        body, path, kind = samplesize, "/power/samplesize", "good"
    end
    return wrk.format("POST", path, headers, body)
end

function response(status, headers, body)
    lastAnswer = os.time()
    if firstAnswer == 0 then firstAnswer = lastAnswer end
    if status >= 500 then server = server + 1 end
    if kind == "good" then
        if status == 200 then goodOk = goodOk + 1 else goodOther = goodOther + 1 end
    else
        if status >= 400 and status < 500 then badClient = badClient + 1 else badOther = badOther + 1 end
    end
end

function done(summary, latency, requests)
    local total = {goodOk = 0, goodOther = 0, badClient = 0, badOther = 0, server = 0}
    local from, to = math.huge, 0
    for _, thread in ipairs(threads) do
        for name in pairs(total) do
            total[name] = total[name] + thread:get(name)
        end
        if thread:get("firstAnswer") > 0 then from = math.min(from, thread:get("firstAnswer")) end
        to = math.max(to, thread:get("lastAnswer"))
    end
    io.write(string.format(
        "answers: %d  good 200: %d  good other: %d  bad 4xx: %d  bad other: %d  5xx: %d  errors: %d  " ..
        "p50: %.0fus  p99: %.0fus  busy seconds: %d\n",
        summary.requests, total.goodOk, total.goodOther, total.badClient, total.badOther, total.server,
        summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
        latency:percentile(50), latency:percentile(99), math.max(0, to - from)))
end
