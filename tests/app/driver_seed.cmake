# The same --seed and the same requests give the same game through the executable; another seed
# another city and other traffic.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/in.jsonl
  "{\"id\":1,\"cmd\":\"store.set\",\"key\":\"selectedLevel\",\"type\":\"int\",\"value\":3}\n"
  "{\"id\":2,\"cmd\":\"load\",\"scene\":\"GamePlay\"}\n"
  "{\"id\":3,\"cmd\":\"autopilot\",\"target\":\"trip\"}\n"
  "{\"id\":4,\"cmd\":\"advance\",\"seconds\":20}\n"
  "{\"id\":5,\"cmd\":\"find\",\"target\":\"#Autopilot\"}\n"
  "{\"id\":6,\"cmd\":\"find\",\"target\":\"#TrafficCar[3]\"}\n"
  "{\"id\":7,\"cmd\":\"quit\"}\n")
function(drive seed name)
  execute_process(COMMAND ${CITYBUS} --headless --drive --seed ${seed} --data-dir ${WORK}/${name}
    INPUT_FILE ${WORK}/in.jsonl OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "citybus --seed ${seed} exited with ${rc}: ${err}")
  endif()
  string(FIND "${out}" "\"ok\":false" bad)
  if(NOT bad EQUAL -1)
    message(FATAL_ERROR "a request failed with --seed ${seed}:\n${out}")
  endif()
  set(${name} "${out}" PARENT_SCOPE)
endfunction()
drive(1 first)
drive(1 again)
drive(2 other)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "--seed 1 twice gave two games:\n${first}\n---\n${again}")
endif()
string(REGEX MATCH "{[^\n]*\"id\":6[^\n]*}" car1 "${first}")
string(REGEX MATCH "{[^\n]*\"id\":6[^\n]*}" car2 "${other}")
if(car1 STREQUAL "" OR car1 STREQUAL car2)
  message(FATAL_ERROR "--seed 2 put the traffic where --seed 1 did:\n${car1}\n${car2}")
endif()
