# Puts the page together beside the module in SITE: the page's files, the icons rendered
# from icon.svg, and the service worker, whose store is named after a hash of every file it
# keeps (so a new build replaces what an installed page stored).
foreach(file ${PAGE_FILES})
    file(COPY_FILE ${SOURCE}/${file} ${SITE}/${file} ONLY_IF_DIFFERENT)
endforeach()
foreach(size 192 512)
    execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${SOURCE}/icon.svg
                            -o ${SITE}/icon-${size}.png
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "rsvg-convert could not render the ${size} px icon")
    endif()
endforeach()

set(kept ${PAGE_FILES} icon-192.png icon-512.png makeover.js makeover.wasm makeover.data)
set(hashes "")
set(names "\"./\"")
foreach(file ${kept})
    if(NOT EXISTS ${SITE}/${file})
        message(FATAL_ERROR "${SITE}/${file} is missing")
    endif()
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND names ", \"${file}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES ${names})
configure_file(${SOURCE}/service-worker.js.in ${SITE}/service-worker.js @ONLY)
file(TOUCH ${STAMP})
