// RollingSceneManagerScript: the rolling workshop's steps. Lay the tobacco out, moisten the
// paper's glue strip, then the paper rolls up and a shake of the phone lights the cigarette
// (the shake-to-light component of the smoking subsystem, enabled here). Each step shows its
// hand hint and instruction picture, and its done button is held back until the user has
// worked for a while (TobaccoDrag schedules `delay`).
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

namespace game {

class AcclerometerCig;

class RollingSceneManagerScript : public engine::Component {
public:
    static engine::Ref<RollingSceneManagerScript> _instance;  // set when the scene starts

    std::vector<engine::Ref<engine::GameObject>> handIndication;  // 0: tobacco hint, 1: moistening hint
    engine::Ref<engine::Image> _textstoInd;                       // the instruction picture
    std::vector<engine::Sprite> textsImg;                         // 1: moistening, 2: rolling
    engine::Ref<engine::Button> doneBtn;         // starts not interactable; its object carries an animator
    int countTask = 0;                           // 0 tobacco step, 1 moistening step
    engine::Ref<engine::GameObject> Tobacoo;     // the tobacco step's objects
    engine::Ref<engine::GameObject> Saliva;      // the moistening step's objects
    engine::Ref<AcclerometerCig> _Acclerometer;  // disabled until the cigarette is rolled
    bool isDoneBtnCheck = false;                 // the done button was released for this step
    engine::Ref<engine::Animator> rollarPage;    // the paper rolling up; disabled until then
    engine::Ref<engine::GameObject> rot;         // the rolled cigarette's shake prompt

    void TaskDone();
    void delay();  // releases the done button, once per step
    void home();

    engine::Routine rolling();  // 0.2 s into the rolling step: the prompt, and shaking lights

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void showHint(int index);
    void showPicture(int index);
    void setDoneAnimation(bool on);
};

}  // namespace game
