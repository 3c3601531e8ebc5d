// The audio path must not allocate: counts every allocation made on the
// calling thread while a block is processed.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"

namespace
{
thread_local bool counting = false;
std::atomic<int> allocations { 0 };
} // namespace

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(Processor, ProcessBlockDoesNotAllocate)
{
    ScopedStandalone standalone;
    auto p = preparedProcessor(48000.0, 512);
    p->monoInput = true;
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    juce::Random random(7);
    for (int block = 0; block < 200; ++block) // through the first switch and the fades
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(c, i, random.nextFloat() - 0.5f);
        if (block == 100)
            setParam(*p, "algoa", 0.0f); // a switch re-initialises algorithms on the audio thread
        counting = true;
        p->processBlock(buffer, midi);
        counting = false;
    }
    EXPECT_EQ(allocations.load(), 0);
}
