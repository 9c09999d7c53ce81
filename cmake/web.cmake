# The browser build: the same layers as the desktop, with src/platform/web in place of the
# libraries a browser cannot link (SDL, libcurl, libpng, spdlog's compiled part).
# Configured by tools/web/build_wasm.sh with emscripten's CMake toolchain.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "HALVANE_WEB needs emscripten's toolchain: run tools/web/build_wasm.sh")
endif()

# Header-only libraries come from the host's /usr/include, but only these folders of it: the
# rest of it belongs to the host's C library.
set(HALVANE_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${HALVANE_WEB_INCLUDE})
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing (Debian: nlohmann-json3-dev, libstb-dev)")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${HALVANE_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

# Flags for compiling and linking alike: exceptions are caught (content parsing relies on it).
set(HALVANE_WEB_FLAGS -fwasm-exceptions)
# clang also reports typeid(*p) of a polymorphic pointer, which the code means.
set(HALVANE_WEB_WARNINGS -Wno-potentially-evaluated-expression)

function(halvane_web_layer target)
  cmake_parse_arguments(L "" "" "DIRS;SKIP;DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${L_DIRS})
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  foreach(skip ${L_SKIP})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/src/${skip})
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  # The coroutine names the code uses, on a standard library that keeps them elsewhere.
  target_include_directories(${target} SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/src/platform/web/compat
                             ${HALVANE_WEB_INCLUDE})
  target_compile_options(${target} PUBLIC ${HALVANE_WEB_FLAGS})
  target_link_libraries(${target} PUBLIC ${L_DEPS})
  halvane_warnings(${target})
  target_compile_options(${target} PRIVATE ${HALVANE_WEB_WARNINGS})
endfunction()

halvane_web_layer(halvane_platform DIRS platform platform/web
  SKIP platform/log.cpp platform/png.cpp platform/apng.cpp platform/http_curl.cpp platform/save_writer.cpp)
halvane_web_layer(halvane_framework DIRS core util tween pretend pretend/behaviours ui audio
  DEPS halvane_platform)
halvane_web_layer(quillfern_game DIRS game periphery DEPS halvane_framework)
# The app's setup without the desktop's runner, and the browser's entry point.
halvane_web_layer(quillfern_app DIRS app app/web SKIP app/program.cpp DEPS quillfern_game)
target_compile_definitions(quillfern_app PUBLIC
  QUILLFERN_VERSION="${PROJECT_VERSION}"
  QUILLFERN_CONTENT_DIR="/content"
  QUILLFERN_SOUNDS_DIR="")

set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
add_executable(supermarket ${CMAKE_SOURCE_DIR}/src/app/web/main/web_main.cpp)
target_link_libraries(supermarket PRIVATE quillfern_app)
halvane_warnings(supermarket)
target_link_options(supermarket PRIVATE ${HALVANE_WEB_FLAGS}
  --js-library ${web_dir}/glue.js
  --pre-js ${web_dir}/pre.js
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,ccall]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -sINCOMING_MODULE_JS_API=[preRun,postRun,print,printErr,locateFile,canvas,onAbort]
  -sFILESYSTEM=1)
set_property(TARGET supermarket APPEND PROPERTY LINK_DEPENDS ${web_dir}/glue.js ${web_dir}/pre.js)
set_target_properties(supermarket PROPERTIES SUFFIX ".js")
