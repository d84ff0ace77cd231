# cmake -DJS=<engine.js> -DWASM=<engine.wasm> -DOUT=<packed.js> -P PackEngine.cmake
# One script of the engine for the page: its WebAssembly module gzipped and in base64 as
# `velmoraEngineWasm` (the page unpacks it with the browser's DecompressionStream and hands it to
# the module as wasmBinary), then emscripten's JavaScript. A gzipped module takes about 40 % of
# the bytes of the one emscripten's SINGLE_FILE would put in the page.
execute_process(COMMAND gzip -9 -n -c "${WASM}" OUTPUT_FILE "${OUT}.gz" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${WASM}")
endif()
execute_process(COMMAND base64 -w 0 "${OUT}.gz" OUTPUT_VARIABLE packed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 failed on ${OUT}.gz")
endif()
file(READ "${JS}" script)
file(WRITE "${OUT}.tmp" "var velmoraEngineWasm = \"${packed}\";\n${script}")
file(REMOVE "${OUT}.gz")
file(RENAME "${OUT}.tmp" "${OUT}")
