# The web page, built by emscripten into QV_PAGE_DIR: index.html, its script and style, and the
# program as quentorvallium.js and quentorvallium.wasm. Every file is loaded by a relative URL.
set(QV_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the web page is built")

target_sources(qv_web PRIVATE device/web/web_device.cpp)

# The only functions that are on the stack while the program waits for a key: they alone are
# made able to pause (Asyncify), which costs 1.5 KB of wasm where pausing any function would
# cost 21 KB. The optimiser may inline some of them into their callers (binaryen then warns
# that it has no such function); they are named all the same, as a function missing here
# stops the page at its first key, which the page's test would show. A name with "*" is a
# pattern: "device::run_on*" is run_on and run_on_page.
set(PAUSING_FUNCTIONS
    run_page
    "device::run_on*"
    "app::run_program()"
    "app::run_calculator()"
    "dos::getch()"
    "device::web::WebDevice::read_key()")
list(JOIN PAUSING_FUNCTIONS "\n" pausing)
file(WRITE ${CMAKE_BINARY_DIR}/pausing_functions.txt "${pausing}\n")

# The page `target` in `folder`: the program, linked with the SOURCES given besides, and the
# page's files. A plan of any length plays in its first 16 MiB of memory, which may still grow
# unless FIXED_MEMORY keeps it there; CHECKED_STACK has every call check
# its stack. The stack is 64 KiB, as newer emscripten gives by default (3.1.27 lowered it from
# 5 MB; they call the setting STACK_SIZE): no frame of the program is larger
# (-Wframe-larger-than), and the checked page plays a long plan within it.
set(PAGE_STACK 65536)
function(add_page target folder)
    cmake_parse_arguments(PAGE "FIXED_MEMORY;CHECKED_STACK" "" "SOURCES" ${ARGN})
    add_executable(${target} app/web_main.cpp ${PAGE_SOURCES})
    target_link_options(${target} PRIVATE -sTOTAL_STACK=${PAGE_STACK})
    if(NOT PAGE_FIXED_MEMORY)
        target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1)
    endif()
    if(PAGE_CHECKED_STACK)
        target_link_options(${target} PRIVATE -sSTACK_OVERFLOW_CHECK=2)
    endif()
    target_link_libraries(${target} PRIVATE qv_program qv_web)
    # The JavaScript glue minified by the Closure compiler (tools/install-deps web installs it).
    target_link_options(${target} PRIVATE --closure 1)
    # Binaryen's warnings on the inlined pausing functions (see PAUSING_FUNCTIONS) are taken out,
    # so that a good build prints none.
    set_target_properties(${target} PROPERTIES
        RULE_LAUNCH_LINK
        "${CMAKE_SOURCE_DIR}/tools/without-known-warnings ${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${CLOSURE_COMPILER}")
    # binaryen's optimiser once more, to a fixed point: a few hundred bytes that emcc's one pass leaves.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${WASM_OPT} -Oz --converge --enable-mutable-globals --enable-sign-ext --enable-bulk-memory
                ${folder}/quentorvallium.wasm -o ${folder}/quentorvallium.wasm
        VERBATIM)
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME quentorvallium
        SUFFIX .js
        RUNTIME_OUTPUT_DIRECTORY ${folder})
    target_link_options(${target} PRIVATE
        -Oz
        -sMODULARIZE=1
        -sEXPORT_NAME=Quentorvallium
        -sINCOMING_MODULE_JS_API=page,quit,printErr,onAbort
        -sTEXTDECODER=2
        -sSUPPORT_LONGJMP=0
        -sSUPPORT_ERRNO=0
        -sENVIRONMENT=web
        -sFILESYSTEM=0
        -sMALLOC=emmalloc
        -sMINIFY_HTML=0
        -sASYNCIFY=1
        -sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/pausing_functions.txt
        -sEXPORTED_FUNCTIONS=_run_page,_page_key_value,_page_days_csv_start,_page_days_csv_piece,_page_last_day,_page_plan_status,_page_chart_words,_page_plan_now,_page_words,_page_plan_svg,_malloc,_free
        -sEXPORTED_RUNTIME_METHODS=ccall,lengthBytesUTF8,stringToUTF8,UTF8ToString)
    set(files "")
    add_custom_command(
        OUTPUT ${folder}/manifest.webmanifest
        COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tools/compact-json.mjs ${CMAKE_SOURCE_DIR}/device/web/manifest.webmanifest
                ${folder}/manifest.webmanifest
        DEPENDS ${CMAKE_SOURCE_DIR}/device/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/tools/compact-json.mjs)
    # The help, made from the how-to text that the manual page says too.
    add_custom_command(
        OUTPUT ${folder}/help.html
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/docs/how-to-use.md -DHTML=${folder}/help.html
                -P ${CMAKE_SOURCE_DIR}/tools/how_to_use.cmake
        DEPENDS ${CMAKE_SOURCE_DIR}/docs/how-to-use.md ${CMAKE_SOURCE_DIR}/tools/how_to_use.cmake)
    list(APPEND files ${folder}/manifest.webmanifest ${folder}/help.html)
    # The icons, drawn by a tool of the build machine. The page shows the smallest; the two large
    # ones are the manifest's alone, which a browser fetches and keeps itself when it installs the
    # page, so they are kept out of the worker's files.
    set(icons ${folder}/icon-192.png ${folder}/icon-512.png ${folder}/icon-maskable.png)
    add_custom_command(
        OUTPUT ${icons}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${MAKE_ICONS} ${folder}
        DEPENDS ${MAKE_ICONS_TARGET} ${MAKE_ICONS})
    list(APPEND files ${icons})
    set(not_kept icon-512.png icon-maskable.png)
    # The manifest's screenshots, committed (make screenshots takes them again): fetched only by
    # an install dialog, so kept out of the worker's files.
    set(screenshots ${folder}/screenshot-narrow.png ${folder}/screenshot-wide.png)
    add_custom_command(
        OUTPUT ${screenshots}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/device/web/screenshot-narrow.png
                ${CMAKE_SOURCE_DIR}/device/web/screenshot-wide.png ${folder}
        DEPENDS ${CMAKE_SOURCE_DIR}/device/web/screenshot-narrow.png ${CMAKE_SOURCE_DIR}/device/web/screenshot-wide.png)
    add_custom_target(${target}_screenshots ALL DEPENDS ${screenshots})
    # The script minified by the Closure compiler (local names, spaces); the style without its
    # comments and spaces: the page loads only what runs.
    # Its constants are first written in from the program's headers (tools/page_constants.cmake).
    set(page_script ${CMAKE_BINARY_DIR}/page-src/${target}/page.js)
    add_custom_command(
        OUTPUT ${folder}/page.js
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder} ${CMAKE_BINARY_DIR}/page-src/${target}
        COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DINPUT=${CMAKE_SOURCE_DIR}/device/web/page.js
                -DOUTPUT=${page_script} -P ${CMAKE_SOURCE_DIR}/tools/page_constants.cmake
        COMMAND ${CLOSURE_COMPILER} --compilation_level SIMPLE --language_in ECMASCRIPT_2021
                --language_out ECMASCRIPT_2020 --js ${page_script} --js_output_file ${folder}/page.js
        DEPENDS ${CMAKE_SOURCE_DIR}/device/web/page.js ${CMAKE_SOURCE_DIR}/tools/page_constants.cmake
                ${CMAKE_SOURCE_DIR}/pc/screen.h ${CMAKE_SOURCE_DIR}/sys/process.h
                ${CMAKE_SOURCE_DIR}/device/web/page_keys.h)
    add_custom_command(
        OUTPUT ${folder}/page.css
        COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/device/web/page.css -DOUTPUT=${folder}/page.css
                -P ${CMAKE_SOURCE_DIR}/tools/strip_page_comments.cmake
        DEPENDS ${CMAKE_SOURCE_DIR}/device/web/page.css ${CMAKE_SOURCE_DIR}/tools/strip_page_comments.cmake)
    add_custom_command(
        OUTPUT ${folder}/index.html
        COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/device/web/index.html -DOUTPUT=${folder}/index.html
                -P ${CMAKE_SOURCE_DIR}/tools/strip_page_comments.cmake
        DEPENDS ${CMAKE_SOURCE_DIR}/device/web/index.html ${CMAKE_SOURCE_DIR}/tools/strip_page_comments.cmake)
    list(APPEND files ${folder}/index.html ${folder}/page.js ${folder}/page.css)
    add_custom_target(${target}_files ALL DEPENDS ${files})
    # The page's files, named once: those made above and the program's two; the service worker
    # keeps these, but for the manifest's large icons.
    set(names quentorvallium.js quentorvallium.wasm)
    foreach(file IN LISTS files)
        get_filename_component(name ${file} NAME)
        if(NOT name IN_LIST not_kept)
            list(APPEND names ${name})
        endif()
    endforeach()
    # Last, once every file is there: the service worker and the compressed copies.
    add_custom_target(${target}_finish ALL
        COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tools/finish-page.mjs ${folder} ${names}
        COMMENT "Finishing the page in ${folder}: its service worker and compressed files"
        VERBATIM)
    add_dependencies(${target}_finish ${target} ${target}_files)
endfunction()

find_program(NODE node REQUIRED)
find_program(WASM_OPT wasm-opt REQUIRED)
find_program(CLOSURE_COMPILER compiler REQUIRED NO_DEFAULT_PATH
             PATHS ${CMAKE_SOURCE_DIR}/tools/closure/node_modules/google-closure-compiler-linux)

add_page(quentorvallium_page ${QV_PAGE_DIR})
# For the tests: a page whose window kit has no memory, the one way to reach the program's
# sudden end on purpose. It is built beside the page, never into it.
add_page(quentorvallium_page_without_window_memory ${QV_PAGE_DIR}-without-window-memory
         SOURCES tests/dos/without_window_memory.cpp)
# One whose memory cannot grow and whose calls check the stack, so that a long plan it plays
# shows that its first memory and the stack are enough.
add_page(quentorvallium_page_fixed_memory ${QV_PAGE_DIR}-fixed-memory FIXED_MEMORY CHECKED_STACK)
# And one whose memory cannot grow and which takes memory without bound at its first "3": the
# way to reach an abort on purpose.
add_page(quentorvallium_page_out_of_memory ${QV_PAGE_DIR}-out-of-memory FIXED_MEMORY
         SOURCES tests/web/memory_without_bound.cpp)
