# Checks the direction of the layers over the #include lines of their sources: each folder may
# include only the folders listed for it, so that the includes run one way,
#   app -> chart -> dos (the old verbs) -> pc (the emulated machine) <- view <- device,
# and app -> device (app chooses the device); every layer may include sys (the process), which
# includes none. Every include against that direction is reported
# with the file, its line and the include; then the check fails.
#
# Usage: cmake -DROOT=<source folder> -P tools/check_layers.cmake

# What each layer may include besides system headers. A folder means the files directly in it.
set(may_include_sys "sys")
set(may_include_pc "pc;sys")
set(may_include_dos "dos;pc;sys")
set(may_include_view "view;pc;sys")
set(may_include_device "device;view;pc;sys")
set(may_include_device/terminal "device/terminal;device;view;pc;sys")
set(may_include_device/window "device/window;device;view;pc;sys")
set(may_include_device/web "device/web;device;view;pc;sys")
set(may_include_chart "chart;dos;sys")
# The entry picks a device and hands it to the machine; the program itself draws only through dos/.
set(may_include_app "app;chart;dos;device;device/terminal;device/window;device/web;sys")
# The build's tools draw with the program's own colours and rule: the headers of chart/ and app/
# that hold them, header-only, so that a tool links none of the program.
set(may_include_tools "pc;sys;chart;app")
set(layers sys pc dos view device device/terminal device/window device/web chart app tools)

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
    message(FATAL_ERROR "check_layers: pass -DROOT=<source folder>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(faults "")
foreach(layer IN LISTS layers)
    file(GLOB sources RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${ROOT}/${source}" lines)
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
                continue()
            endif()
            set(included "${CMAKE_MATCH_1}")
            get_filename_component(included_layer "${included}" DIRECTORY)
            if(NOT included_layer IN_LIST may_include_${layer})
                string(REPLACE ";" "/, " allowed "${may_include_${layer}}")
                list(APPEND faults
                     "${source}:${number}: includes \"${included}\": ${layer}/ may include only ${allowed}/")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    foreach(fault IN LISTS faults)
        message(NOTICE "${fault}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "${count} include(s) against the direction of the layers")
endif()
