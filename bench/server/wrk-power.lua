# SPDX-License-Identifier: GPL-3.0-or-later
-- wrk script: POSTs the study design document in the file named by SORVEX_WRK_BODY and counts the answers
-- that are not 200, so that a run measures answers, not errors.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Accept"] = "application/json"
local file = assert(io.open(assert(os.getenv("SORVEX_WRK_BODY"), "SORVEX_WRK_BODY is not set"), "rb"))
wrk.body = file:read("*a")
file:close()

local failed = 0
function response(status, headers, body)
    if status ~= 200 then
        failed = failed + 1
    end
end

function done(summary, latency, requests)
    io.write(string.format("answers/s: %.0f  requests: %d  non-200: %d  errors: %d  p50: %.0fus  p99: %.0fus\n",
        summary.requests / (summary.duration / 1e6), summary.requests,
        summary.errors.status + failed, summary.errors.connect + summary.errors.read + summary.errors.write +
        summary.errors.timeout, latency:percentile(50), latency:percentile(99)))
end
