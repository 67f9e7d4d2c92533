// placeholder until the render tests
