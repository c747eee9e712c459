# Pipes driver requests into `citybus --headless --drive` and checks the replies.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/in.jsonl
  "{\"id\":1,\"cmd\":\"get\",\"target\":\"@GameManager\",\"field\":\"currentSelectedBus\"}\n"
  "this is not json\n"
  "{\"id\":3,\"cmd\":\"store.set\",\"key\":\"Coins\",\"type\":\"int\",\"value\":1000}\n"
  "{\"id\":4,\"cmd\":\"frames\",\"n\":5}\n"
  "{\"id\":6,\"cmd\":\"get\",\"target\":\"@LevelPositions\",\"field\":\"PassengerCount\"}\n"
  "{\"id\":7,\"cmd\":\"get\",\"target\":\"@CarSelection\",\"field\":\"ID\"}\n"
  "{\"id\":8,\"cmd\":\"get\",\"target\":\"@Pathway\",\"field\":\"This\"}\n"
  "{\"id\":9,\"cmd\":\"get\",\"target\":\"@GamePlayController\",\"field\":\"gm\"}\n"
  "{\"id\":10,\"cmd\":\"get\",\"target\":\"@SoundManager\",\"field\":\"instance\"}\n"
  "{\"id\":11,\"cmd\":\"get\",\"target\":\"@AdsManager\",\"field\":\"RewardType\"}\n"
  "{\"id\":12,\"cmd\":\"quit\"}\n")
execute_process(COMMAND ${CITYBUS} --headless --drive --data-dir ${WORK}/data
  INPUT_FILE ${WORK}/in.jsonl OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "citybus exited with ${rc}: ${err}")
endif()
string(REPLACE "\n" ";" lines "${out}")
list(LENGTH lines n)
# A first start's menu reads the stored mode, none yet: mode 0, the city bus.
foreach(expect
    "{\"id\":1,\"ok\":true,\"value\":0}"
    "{\"error\":\"malformed JSON"
    "{\"id\":3,\"ok\":true,\"persisted\":true,\"value\":1000}"
    "{\"frame\":5,\"id\":4,\"ok\":true}"
    # Every type's static state is linked into the executable with the type: in the menu the
    # level's singletons are not there yet, the sound manager is.
    "{\"id\":6,\"ok\":true,\"value\":0}"
    "{\"id\":7,\"ok\":true,\"value\":0}"
    "{\"id\":8,\"ok\":true,\"value\":null}"
    "{\"id\":9,\"ok\":true,\"value\":null}"
    "{\"id\":10,\"ok\":true,\"value\":{\"path\":"
    "{\"id\":11,\"ok\":true,\"value\":0}")
  string(FIND "${out}" "${expect}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected ${expect} in:\n${out}")
  endif()
endforeach()
# The coin balance written through the driver is in the store for the next run.
file(WRITE ${WORK}/in2.jsonl "{\"id\":1,\"cmd\":\"store.get\",\"key\":\"Coins\",\"type\":\"int\"}\n")
execute_process(COMMAND ${CITYBUS} --headless --drive --data-dir ${WORK}/data
  INPUT_FILE ${WORK}/in2.jsonl OUTPUT_VARIABLE out2 RESULT_VARIABLE rc2)
string(FIND "${out2}" "\"value\":1000" at2)
if(NOT rc2 EQUAL 0 OR at2 EQUAL -1)
  message(FATAL_ERROR "second run did not read the stored coins: ${out2}")
endif()
