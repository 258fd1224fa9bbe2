// A synchronous FIFO whose storage the tool should put in block memory.
(* ZELMAR_ATTRIBUTE = "-name RAM_STYLE block; -name AUTO_RAM_RECOGNITION ON" *)
module fifo #(
    parameter WIDTH = 8,
    parameter DEPTH = 16,
    parameter ADDR_BITS = 4,
    parameter MODE = "fall_through"
) (
    input  wire             clk,
    input  wire             rst_n,
    input  wire             push,
    input  wire [WIDTH-1:0] push_data,
    input  wire             pop,
    output wire [WIDTH-1:0] pop_data,
    output wire             empty,
    output wire             full
);
    reg [WIDTH-1:0] storage [0:DEPTH-1];
    reg [ADDR_BITS:0] head, tail;

    assign empty = head == tail;
    assign full = head[ADDR_BITS-1:0] == tail[ADDR_BITS-1:0] && head[ADDR_BITS] != tail[ADDR_BITS];
    assign pop_data = storage[tail[ADDR_BITS-1:0]];

    always @(posedge clk or negedge rst_n)
        if (!rst_n) begin
            head <= 0;
            tail <= 0;
        end else begin
            if (push && !full) begin
                storage[head[ADDR_BITS-1:0]] <= push_data;
                head <= head + 1'b1;
            end
            if (pop && !empty)
                tail <= tail + 1'b1;
        end
endmodule
