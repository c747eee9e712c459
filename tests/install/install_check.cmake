# Installs the build into PREFIX (emptied first), checks the installed files and runs the
# installed game headless from a folder outside the source tree. Fails with what is missing.
file(REMOVE_RECURSE ${PREFIX})
file(MAKE_DIRECTORY ${PREFIX})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    WORKING_DIRECTORY ${PREFIX})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

set(expected
  bin/citybus
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/doc/citybus/LICENSE)
foreach(n ${ICON_SIZES})
  list(APPEND expected share/icons/hicolor/${n}x${n}/apps/${APP_ID}.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The desktop entry launches the installed binary by name and shows the installed icon.
file(READ ${PREFIX}/share/applications/${APP_ID}.desktop desktop)
foreach(line "Name=City Bus" "Exec=citybus" "Icon=${APP_ID}" "Terminal=false" "Categories=Game;Simulation;")
  string(FIND "${desktop}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks the line '${line}'")
  endif()
endforeach()
if(DESKTOP_FILE_VALIDATE)
  run("desktop-file-validate" ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${APP_ID}.desktop)
endif()
if(APPSTREAMCLI)
  run("appstreamcli validate" ${APPSTREAMCLI} validate --no-net ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
endif()

run("citybus --version" ${PREFIX}/bin/citybus --version)
if(NOT out STREQUAL "citybus ${VERSION}\n")
  message(FATAL_ERROR "citybus --version printed '${out}', not 'citybus ${VERSION}'")
endif()
run("the installed game, headless" ${PREFIX}/bin/citybus --headless --frames 120 --data-dir ${PREFIX}/data)
