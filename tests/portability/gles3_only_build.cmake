# Configures the tree with CITYBUS_GLES3_ONLY (no tests, no benchmarks, no optimisation) into
# BUILD_DIR and builds the renderer: a desktop-only GL call there fails to compile.
set(launcher)
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER} ${launcher}
    -DCMAKE_BUILD_TYPE= -DCITYBUS_GLES3_ONLY=ON -DCITYBUS_TESTS=OFF -DCITYBUS_BENCH=OFF
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring with CITYBUS_GLES3_ONLY failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target cb_render -j 2 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the renderer does not build against GLES 3.0 alone (see the errors above)")
endif()
