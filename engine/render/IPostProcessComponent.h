#pragma once

// What a volume record that drives a screen effect answers to the pipeline.
class IPostProcessComponent {
public:
    virtual ~IPostProcessComponent() = default;
    virtual bool IsActive() const = 0;
    virtual bool IsTileCompatible() const = 0;
};
