// A free-running counter with a programmable step and wrap value.
(* ZELMAR_ATTRIBUTE = "-name MAX_FANOUT 16; -name PRESERVE_REGISTER ON -to count_q" *)
module counter #(
    parameter WIDTH = 8,
    parameter [63:0] WRAP = 64'hFFFF_FFFF_FFFF_FFFF,
    parameter STEP = 1
) (
    input  wire             clk,
    input  wire             rst_n,
    input  wire             enable,
    output reg  [WIDTH-1:0] count_q
);
    always @(posedge clk or negedge rst_n)
        if (!rst_n)
            count_q <= {WIDTH{1'b0}};
        else if (enable)
            count_q <= (count_q == WRAP[WIDTH-1:0]) ? {WIDTH{1'b0}} : count_q + STEP[WIDTH-1:0];
endmodule
