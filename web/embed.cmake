# Writes OUTPUT, a script that sets packet_filter_worker_source to the worker's script, the
# core's factory followed by the worker's own code, as a JavaScript string.
#   cmake -DFACTORY=FILE -DWORKER=FILE -DOUTPUT=FILE -P embed.cmake
file(READ ${FACTORY} factory)
file(READ ${WORKER} worker)
set(text "${factory}\n${worker}")
# Escaped for a string in double quotes: the backslash first, then what ends or breaks the string.
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\r" "\\r" text "${text}")
string(REPLACE "\n" "\\n" text "${text}")
file(WRITE ${OUTPUT} "// The worker's script, made by the build from the core and web/worker.js.\n"
                     "var packet_filter_worker_source = \"${text}\";\n")
