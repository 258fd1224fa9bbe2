// A traffic-light controller: a three-state machine with a timer. Its
// attribute carries an obsolete assignment name and a value the assignment
// does not take, which the report flags.
(* ZELMAR_ATTRIBUTE = "-name STATE_MACHINE_ENCODING one_hot; -name FSM_STYLE gray; -name SAFE_STATE_MACHINE maybe" *)
module traffic_fsm #(
    parameter GREEN_CYCLES = 40,
    parameter AMBER_CYCLES = 5,
    parameter [3:0] MASK = 4'b1111
) (
    input  wire       clk,
    input  wire       rst_n,
    output reg  [2:0] lights
);
    localparam GREEN = 2'd0, AMBER = 2'd1, RED = 2'd2;
    reg [1:0] state;
    reg [7:0] timer;

    always @(posedge clk or negedge rst_n)
        if (!rst_n) begin
            state <= RED;
            timer <= 0;
        end else if (timer != 0) begin
            timer <= timer - 1'b1;
        end else begin
            case (state)
                GREEN:   begin state <= AMBER; timer <= AMBER_CYCLES; end
                AMBER:   begin state <= RED;   timer <= GREEN_CYCLES; end
                default: begin state <= GREEN; timer <= GREEN_CYCLES; end
            endcase
        end

    always @* begin
        case (state)
            GREEN:   lights = 3'b001 & MASK[2:0];
            AMBER:   lights = 3'b010 & MASK[2:0];
            default: lights = 3'b100 & MASK[2:0];
        endcase
    end
endmodule
