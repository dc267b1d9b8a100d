#pragma once
// Varn::Toolkit::RandomPoolElement — one entry of a weighted pool drawn by
// RandomPoolUtils::DrawElementFromPool: the value and its drawing weight.
namespace Varn::Toolkit {

template <class T>
struct RandomPoolElement {
    T element{};
    int weight = 1;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("element", &RandomPoolElement::element);
        f.Field("weight", &RandomPoolElement::weight);
    }

    friend bool operator==(const RandomPoolElement&, const RandomPoolElement&) = default;
};

}  // namespace Varn::Toolkit
