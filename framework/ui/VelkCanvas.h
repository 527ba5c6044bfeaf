#pragma once
#include "framework/patterns/SingletonMonobehaviour.h"

namespace Velk::UI {

// Marks the canvas singletons of the user interface; adds nothing to the scene-singleton base.
template <class T>
class VelkCanvas : public Velk::DesignPatterns::SingletonMonobehaviour<T> {
protected:
    VelkCanvas() = default;
};

} // namespace Velk::UI
