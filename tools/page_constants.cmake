# Writes page.js with the facts it shares with the program taken from the program's headers, so
# that each is written once: the screen's size (pc/screen.h), what crosses between the page and
# the program as a key (device/web/page_keys.h), and the program's name (sys/process.h). They
# replace the line "/* page constants */" of the script.
#
# Usage: cmake -DROOT=<source folder> -DINPUT=page.js -DOUTPUT=<file> -P tools/page_constants.cmake

cmake_minimum_required(VERSION 3.25)

# The value of `name` in "inline constexpr int name = value;" of `header`.
function(int_constant header name out)
    file(STRINGS "${ROOT}/${header}" lines REGEX "inline constexpr int ${name} = -?[0-9]+;")
    if(NOT lines MATCHES "= (-?[0-9]+)")
        message(FATAL_ERROR "page_constants: no int ${name} in ${header}")
    endif()
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

int_constant(pc/screen.h screen_width width)
int_constant(pc/screen.h screen_height height)
int_constant(device/web/page_keys.h no_key no_key)
int_constant(device/web/page_keys.h end_of_input end_of_input)
file(STRINGS "${ROOT}/sys/process.h" name_line REGEX "program_name = \"[a-z]+\";")
if(NOT name_line MATCHES "\"([a-z]+)\"")
    message(FATAL_ERROR "page_constants: no program_name in sys/process.h")
endif()
set(program_name "${CMAKE_MATCH_1}")

file(READ "${INPUT}" script)
set(marker "/* page constants */")
string(FIND "${script}" "${marker}" at)
if(at LESS 0)
    message(FATAL_ERROR "page_constants: ${INPUT} has no line ${marker}")
endif()
set(constants "const width = ${width}, height = ${height};\n    const noKey = ${no_key}, endOfInput = ${end_of_input};\n    const programName = '${program_name}';")
string(REPLACE "${marker}" "${constants}" script "${script}")
file(WRITE "${OUTPUT}" "${script}")
